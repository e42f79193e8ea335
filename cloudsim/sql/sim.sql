-- The simulator's own tables: what it published, for its history responder. They are not
-- part of the cloud's schema (schema.sql) and no client statement names them. Times are
-- milliseconds since 1970 (UTC), so a daylight-saving change cannot reorder or overlap rows.
CREATE TABLE IF NOT EXISTS sim_estado (
  id     BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  serial VARCHAR(100) NOT NULL,
  ts     BIGINT NOT NULL,
  estado TINYINT NOT NULL,  -- -1 off, 0 stopped, 1 running; holds until the next row
  KEY (serial, ts)
) DEFAULT CHARSET = utf8mb4;

CREATE TABLE IF NOT EXISTS sim_alarme (
  id     BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  serial VARCHAR(100) NOT NULL,
  ts     BIGINT NOT NULL,
  texto  VARCHAR(200) NOT NULL,
  tipo   VARCHAR(10) NOT NULL,  -- 'ALARME' or 'MENSAGEM'
  KEY (serial, ts)
) DEFAULT CHARSET = utf8mb4;

CREATE TABLE IF NOT EXISTS sim_potenciometro (
  id     BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  serial VARCHAR(100) NOT NULL,
  ts     BIGINT NOT NULL,
  valor  DOUBLE NOT NULL,  -- spindle override in percent
  KEY (serial, ts)
) DEFAULT CHARSET = utf8mb4;

CREATE TABLE IF NOT EXISTS sim_programa (
  id        BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  serial    VARCHAR(100) NOT NULL,
  ts        BIGINT NOT NULL,  -- end of the program
  nome      VARCHAR(100) NOT NULL,
  ativo     DOUBLE NOT NULL,  -- shares of the program's run in percent
  parado    DOUBLE NOT NULL,
  desligado DOUBLE NOT NULL,
  KEY (serial, ts)
) DEFAULT CHARSET = utf8mb4;
