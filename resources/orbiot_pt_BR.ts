<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>ORBChart</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 até %2</translation>
    </message>
    <message>
        <source>From %1 to %2 %3</source>
        <translation>De %1 até %2 %3</translation>
    </message>
    <message>
        <source>Last %1 s</source>
        <translation>Últimos %1 seg.</translation>
    </message>
    <message>
        <source>Last %1</source>
        <translation>Últimos %1</translation>
    </message>
</context>
<context>
    <name>ORBEstado</name>
    <message>
        <source>ACTIVE</source>
        <translation>ATIVA</translation>
    </message>
    <message>
        <source>STOPPED</source>
        <translation>PARADA</translation>
    </message>
    <message>
        <source>OFFLINE</source>
        <translation>DESLIGADA</translation>
    </message>
    <message>
        <source>ALARM</source>
        <translation>ALARME</translation>
    </message>
    <message>
        <source>STOP</source>
        <translation>PARADA</translation>
    </message>
    <message>
        <source>POWER OFF</source>
        <translation>DESLIGADA</translation>
    </message>
    <message>
        <source>ACTIVE CUTTING</source>
        <translation>ATIVA CORTANDO</translation>
    </message>
    <message>
        <source>ACTIVE NOT CUTTING</source>
        <translation>ATIVA SEM CORTE</translation>
    </message>
    <message>
        <source>STOP STAND BY</source>
        <translation>PARADA EM ESPERA</translation>
    </message>
    <message>
        <source>STOP ALARM</source>
        <translation>PARADA EM ALARME</translation>
    </message>
    <message>
        <source>STOP SETUP</source>
        <translation>PARADA EM PREPARAÇÃO</translation>
    </message>
    <message>
        <source>ONLINE</source>
        <translation>LIGADA</translation>
    </message>
</context>
<context>
    <name>ORBHistoricoCsv</name>
    <message>
        <source>Save as CSV</source>
        <translation>Salvar como CSV</translation>
    </message>
</context>
<context>
    <name>TFMXHistorico</name>
    <message>
        <source>MM/dd/yy HH:mm:ss</source>
        <translation>dd/MM/yy HH:mm:ss</translation>
    </message>
</context>
<context>
    <name>TFMXProgramado</name>
    <message>
        <source>Term: </source>
        <translation>Prazo: </translation>
    </message>
    <message>
        <source>MM/dd/yyyy</source>
        <translation>dd/MM/yyyy</translation>
    </message>
</context>
<context>
    <name>TFormConfiguracao</name>
    <message>
        <source>Cloud</source>
        <translation>Nuvem</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>Type the connection IP</source>
        <translation>Digite o ip da conexão</translation>
    </message>
    <message>
        <source>Desktop notices of alarms and offline machines</source>
        <translation>Avisos de alarme e de máquina desligada</translation>
    </message>
</context>
<context>
    <name>TFormMaquinaAdicionar</name>
    <message>
        <source>Insert</source>
        <translation>Inserir</translation>
    </message>
</context>
<context>
    <name>TFormMaquinaCustom</name>
    <message>
        <source>Saved: %1</source>
        <translation>Salvo: %1</translation>
    </message>
    <message>
        <source>The file could not be saved: %1</source>
        <translation>Não foi possível salvar o arquivo: %1</translation>
    </message>
</context>
<context>
    <name>TFormMaquinaLista</name>
    <message>
        <source>Search</source>
        <translation>Pesquisar</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>TODOS</translation>
    </message>
</context>
<context>
    <name>TFormMaquinaManutencao</name>
    <message>
        <source>Choose photos</source>
        <translation>Escolher fotos</translation>
    </message>
    <message>
        <source>Pictures (*.png *.jpg *.jpeg)</source>
        <translation>Imagens (*.png *.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>Maintenance type</source>
        <translation>Maintenance type</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Fim</translation>
    </message>
    <message>
        <source>Maintainer</source>
        <translation>Maintainer</translation>
    </message>
    <message>
        <source>PHOTO</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>MM/dd/yyyy</source>
        <translation>dd/MM/yyyy</translation>
    </message>
    <message>
        <source>What was done, parts replaced, anything worth knowing next time.</source>
        <translation>O que foi feito, peças trocadas, o que vale saber na próxima vez.</translation>
    </message>
    <message>
        <source>Add up to 3 photos with the camera button above, or drop pictures here.</source>
        <translation>Adicione até 3 fotos com o botão da câmera acima, ou solte imagens aqui.</translation>
    </message>
    <message>
        <source>Click on image to return!</source>
        <translation>Click on image to return!</translation>
    </message>
    <message>
        <source>Sending ...</source>
        <translation>Enviando ...</translation>
    </message>
    <message>
        <source>Informations</source>
        <translation>Informações</translation>
    </message>
    <message>
        <source>Who and when did the maintenance?</source>
        <translation>Quem fez a manutenção, e quando?</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Observações</translation>
    </message>
    <message>
        <source>Any more information?</source>
        <translation>Mais alguma informação?</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>Take up to 3 photos to register!</source>
        <translation>Tire até 3 fotos para registrar!</translation>
    </message>
    <message>
        <source>Submitted Data</source>
        <translation>Dados enviados</translation>
    </message>
    <message>
        <source>Wait while we record everything!</source>
        <translation>Aguarde enquanto registramos tudo!</translation>
    </message>
    <message>
        <source>Not a PNG or JPEG picture: %1</source>
        <translation>Não é uma imagem PNG ou JPEG: %1</translation>
    </message>
    <message>
        <source>Maintenance recorded!</source>
        <translation>Manutenção registrada!</translation>
    </message>
    <message>
        <source>Maintenance recorded, 1 photo not stored!</source>
        <translation>Manutenção registrada, 1 foto não armazenada!</translation>
    </message>
    <message>
        <source>Maintenance recorded, %1 photos not stored!</source>
        <translation>Manutenção registrada, %1 fotos não armazenadas!</translation>
    </message>
</context>
<context>
    <name>TFormPrincipal</name>
    <message>
        <source>Machines</source>
        <translation>Máquinas</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>Configuração</translation>
    </message>
    <message>
        <source>Instructions</source>
        <translation>Instruções</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>Machinery list</source>
        <translation>Lista de máquinas</translation>
    </message>
    <message>
        <source>Adjust your app</source>
        <translation>Ajuste seu app</translation>
    </message>
    <message>
        <source>App descriptions</source>
        <translation>Detalhes do app</translation>
    </message>
    <message>
        <source>Contact informations</source>
        <translation>Informações de contato</translation>
    </message>
    <message>
        <source>Log MQTT</source>
        <translation>Log MQTT</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>TORBAvisos</name>
    <message>
        <source>Machine in alarm</source>
        <translation>Máquina em alarme</translation>
    </message>
    <message>
        <source>%1 (%2) is in alarm.</source>
        <translation>%1 (%2) está em alarme.</translation>
    </message>
    <message>
        <source>Machine offline</source>
        <translation>Máquina desligada</translation>
    </message>
    <message>
        <source>%1 (%2) went offline.</source>
        <translation>%1 (%2) ficou offline.</translation>
    </message>
    <message>
        <source>%1: in alarm</source>
        <translation>%1: em alarme</translation>
    </message>
    <message>
        <source>%1: offline</source>
        <translation>%1: offline</translation>
    </message>
    <message>
        <source>%1 needs attention</source>
        <translation>%1 precisa de atenção</translation>
    </message>
    <message>
        <source>%1 machines need attention</source>
        <translation>%1 máquinas precisam de atenção</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>e mais %1</translation>
    </message>
</context>
<context>
    <name>TORBFMXInputDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>TORBPainelAlarmes</name>
    <message>
        <source>Historic of alarms</source>
        <translation>Histórico de alarmes</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>TODOS</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Alarme</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mensagem</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>Exportar CSV</translation>
    </message>
    <message>
        <source>Save the listed alarms as a CSV file</source>
        <translation>Salvar os alarmes listados em um arquivo CSV</translation>
    </message>
</context>
<context>
    <name>TORBPainelGraficos</name>
    <message>
        <source>Last hour</source>
        <translation>Última hora</translation>
    </message>
    <message>
        <source>Last 24 Hours</source>
        <translation>Últimas 24 horas</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>Últimos 7 dias</translation>
    </message>
    <message>
        <source>Last 30 days</source>
        <translation>Últimos 30 dias</translation>
    </message>
</context>
<context>
    <name>TORBPainelHistorico</name>
    <message>
        <source>Data not found</source>
        <translation>Nenhum dado encontrado</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>Exportar CSV</translation>
    </message>
    <message>
        <source>Save the shown period&apos;s history as a CSV file</source>
        <translation>Salvar o histórico do período exibido em um arquivo CSV</translation>
    </message>
</context>
<context>
    <name>TORBPainelManutencaoHistorico</name>
    <message>
        <source>Maintenance history</source>
        <translation>Histórico de Manutenção</translation>
    </message>
</context>
<context>
    <name>TORBPainelProgramacao</name>
    <message>
        <source>Maintenance schedule</source>
        <translation>Programação das máquinas</translation>
    </message>
</context>
<context>
    <name>TORBProgramaDelegate</name>
    <message>
        <source>At %1 Finished</source>
        <translation>Às %1 Finalizado</translation>
    </message>
</context>
</TS>
