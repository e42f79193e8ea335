-- Seed data: the owner of the simulated machines, its maintainers, and the default machine.
SET NAMES utf8mb4;

INSERT IGNORE INTO TUsuario VALUES ('U1', 'Oficina Central');
INSERT IGNORE INTO TFuncionario VALUES
  ('F1', 'U1', 'João da Silva', 'Joãozinho', '123.456.789-00'),
  ('F2', 'U1', 'Maria Oliveira', '   ', '987.654.321-00'),
  ('F3', 'U1', 'Ana O''Brien', 'Ana', NULL);

CALL SeedMachine('TC9MYVUY');
