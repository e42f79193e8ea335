-- The local cloud's database: every table and column that the client's statements name.
-- Loaded once into a fresh private server (scripts/cloud.sh, tests/support/ORBTestMariaDB).
SET NAMES utf8mb4;

CREATE TABLE IF NOT EXISTS TUsuario (
  TUsuario_Id   VARCHAR(40)  NOT NULL PRIMARY KEY,
  TUsuario_Nome VARCHAR(100) NOT NULL
) DEFAULT CHARSET = utf8mb4;

CREATE TABLE IF NOT EXISTS TFuncionario (
  TFuncionario_Id            VARCHAR(40)  NOT NULL PRIMARY KEY,
  TUsuario_Id                VARCHAR(40)  NOT NULL,
  TFuncionario_Nome          VARCHAR(100) NOT NULL,
  TFuncionario_Apelido       VARCHAR(50),
  TFuncionario_Identificacao VARCHAR(30),
  KEY (TUsuario_Id)
) DEFAULT CHARSET = utf8mb4;

CREATE TABLE IF NOT EXISTS TEquipamento (
  TEquipamento_Id   VARCHAR(150) NOT NULL PRIMARY KEY,
  TSensor_Id        VARCHAR(100) NOT NULL,
  TUsuario_Id       VARCHAR(40)  NOT NULL,
  TEquipamento_Nome VARCHAR(100),
  UNIQUE KEY (TSensor_Id)
) DEFAULT CHARSET = utf8mb4;

CREATE TABLE IF NOT EXISTS TEquipamentoManutencao (
  TEquipamentoManutencao_Id        VARCHAR(150) NOT NULL PRIMARY KEY,
  TEquipamento_Id                  VARCHAR(150) NOT NULL,
  TEquipamentoManutencao_Titulo    VARCHAR(100) NOT NULL,
  TEquipamentoManutencao_Descricao TEXT,
  TEquipamentoManutencao_Tipo      VARCHAR(20)  NOT NULL,  -- 'Em dias' or 'Em horas'
  TEquipamentoManutencao_Qtde      DECIMAL(10,2) NOT NULL,
  KEY (TEquipamento_Id)
) DEFAULT CHARSET = utf8mb4;

CREATE TABLE IF NOT EXISTS TManutencaoHist (
  TManutencaoHist_Id        VARCHAR(150) NOT NULL PRIMARY KEY,
  TSensor_Id                VARCHAR(100) NOT NULL,
  TEquipamentoManutencao_Id VARCHAR(150) NOT NULL,
  TFuncionario_Id           VARCHAR(40),
  TManutencaoHist_DataIni   DATETIME NOT NULL,
  TManutencaoHist_DataFim   DATETIME,
  TManutencaoHist_Obs       TEXT,
  TManutencaoHist_Horimetro DOUBLE,
  KEY (TSensor_Id, TManutencaoHist_DataIni),
  KEY (TEquipamentoManutencao_Id)
) DEFAULT CHARSET = utf8mb4;

CREATE TABLE IF NOT EXISTS TManutencaoHistFoto (
  TManutencaoHist_Id     VARCHAR(150) NOT NULL,
  TManutencaoHistFoto_Id VARCHAR(40)  NOT NULL,
  PRIMARY KEY (TManutencaoHist_Id, TManutencaoHistFoto_Id)
) DEFAULT CHARSET = utf8mb4;

CREATE TABLE IF NOT EXISTS TConsDiaria (
  TConsDiaria_Id            BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  TSensor_Id                VARCHAR(100) NOT NULL,
  TConsDiaria_Data          DATE NOT NULL,
  TConsDiaria_TempoTrabalho DOUBLE NOT NULL,  -- working hours of that day
  KEY (TSensor_Id, TConsDiaria_Data)
) DEFAULT CHARSET = utf8mb4;

CREATE TABLE IF NOT EXISTS TEquipamentoAlarme (
  TEquipamentoAlarme_Id        VARCHAR(150) NOT NULL PRIMARY KEY,
  TEquipamento_Id              VARCHAR(150) NOT NULL,
  TEquipamentoAlarme_Numero    INT NOT NULL,
  TEquipamentoAlarme_Descricao VARCHAR(200) NOT NULL,
  KEY (TEquipamento_Id, TEquipamentoAlarme_Numero)
) DEFAULT CHARSET = utf8mb4;

-- Values recorded per machine topic (the hour meter of a maintenance entry comes from here).
CREATE TABLE IF NOT EXISTS iot (
  ID     BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  SENSOR VARCHAR(100) NOT NULL,
  TOPICO VARCHAR(200) NOT NULL,
  VALOR  VARCHAR(100),
  DATA   DATETIME NOT NULL,
  KEY (SENSOR, DATA)
) DEFAULT CHARSET = utf8mb4;
-- The hour meter of a maintenance entry is the newest row of one machine and one topic.
CREATE INDEX IF NOT EXISTS iot_sensor_topico_data ON iot (SENSOR, TOPICO, DATA);

-- Gives a machine its equipment row, maintenance plan (by days, by run hours, one run-hours
-- item never done, one of a type the client does not know), history (one entry still open),
-- daily consolidation, hour meter and other readings and alarm texts, unless it has them
-- already. The simulator calls it for
-- every machine it simulates; the seed calls it for the client's default machine.
DROP PROCEDURE IF EXISTS SeedMachine;
DELIMITER //
CREATE PROCEDURE SeedMachine(IN s VARCHAR(100))
BEGIN
  DECLARE eq VARCHAR(150);
  DECLARE i INT DEFAULT 0;
  IF NOT EXISTS (SELECT 1 FROM TEquipamento WHERE TSensor_Id = s) THEN
    SET eq = CONCAT('EQ-', s);
    INSERT INTO TEquipamento VALUES (eq, s, 'U1', CONCAT('Máquina ', s));
    INSERT INTO TEquipamentoManutencao VALUES
      (CONCAT(eq, '-M1'), eq, 'Troca de óleo', 'Trocar o óleo do cabeçote', 'Em dias', 30.00),
      (CONCAT(eq, '-M2'), eq, 'Limpeza do filtro', 'Limpar o filtro do refrigerante', 'Em horas', 100.00),
      (CONCAT(eq, '-M3'), eq, 'Inspeção geral', 'Inspeção visual completa', 'Em dias', 90.00),
      (CONCAT(eq, '-M4'), eq, 'Troca das correias', 'Trocar as correias do cabeçote', 'Em horas', 2000.00),
      (CONCAT(eq, '-M5'), eq, 'Calibração', 'Calibrar os eixos', 'Em semanas', 4.00);
    INSERT INTO TManutencaoHist VALUES
      (CONCAT(eq, '-H1'), s, CONCAT(eq, '-M1'), 'F1', '2026-10-01 08:00:00', '2026-10-01 10:30:00', 'Óleo trocado', 1180),
      (CONCAT(eq, '-H2'), s, CONCAT(eq, '-M2'), 'F2', '2026-11-03 14:00:00', '2026-11-03 14:45:00', 'Filtro limpo', 1260.5),
      (CONCAT(eq, '-H3'), s, CONCAT(eq, '-M1'), 'F3', '2026-11-20 07:15:00', '2026-11-20 09:00:00', NULL, NULL),
      (CONCAT(eq, '-H4'), s, CONCAT(eq, '-M5'), 'F1', '2026-09-15 13:00:00', NULL, 'Eixo X ajustado', 1100);
    WHILE i < 30 DO
      INSERT INTO TConsDiaria (TSensor_Id, TConsDiaria_Data, TConsDiaria_TempoTrabalho)
        VALUES (s, CURDATE() - INTERVAL i DAY, 6 + (i MOD 5) * 1.5);
      SET i = i + 1;
    END WHILE;
    INSERT INTO iot (SENSOR, TOPICO, VALOR, DATA) VALUES
      (s, CONCAT('/IoT/', s, '/HORIMETRO'), '1290', NOW() - INTERVAL 2 DAY),
      (s, CONCAT('/IoT/', s, '/HORIMETRO'), '1302', NOW() - INTERVAL 1 HOUR),
      -- Newer, on another topic: an hour meter read from the wrong topic shows.
      (s, CONCAT('/IoT/', s, '/C1'), '98765', NOW() - INTERVAL 1 MINUTE);
    INSERT INTO TEquipamentoAlarme VALUES
      (CONCAT(eq, '-A1'), eq, 1, 'Sobrecarga do spindle'),
      (CONCAT(eq, '-A2'), eq, 2, 'Porta aberta durante o ciclo');
  END IF;
END //
DELIMITER ;
