<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>ORBChart</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 a %2</translation>
    </message>
    <message>
        <source>From %1 to %2 %3</source>
        <translation>De %1 a %2 %3</translation>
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
        <translation>ACTIVA</translation>
    </message>
    <message>
        <source>STOPPED</source>
        <translation>PARADA</translation>
    </message>
    <message>
        <source>OFFLINE</source>
        <translation>APAGADA</translation>
    </message>
    <message>
        <source>ALARM</source>
        <translation>ALARMA</translation>
    </message>
    <message>
        <source>STOP</source>
        <translation>PARADA</translation>
    </message>
    <message>
        <source>POWER OFF</source>
        <translation>APAGADA</translation>
    </message>
    <message>
        <source>ACTIVE CUTTING</source>
        <translation>ACTIVA CORTANDO</translation>
    </message>
    <message>
        <source>ACTIVE NOT CUTTING</source>
        <translation>ACTIVA SIN CORTE</translation>
    </message>
    <message>
        <source>STOP STAND BY</source>
        <translation>PARADA EN ESPERA</translation>
    </message>
    <message>
        <source>STOP ALARM</source>
        <translation>PARADA EN ALARMA</translation>
    </message>
    <message>
        <source>STOP SETUP</source>
        <translation>PARADA EN PREPARACIÓN</translation>
    </message>
    <message>
        <source>ONLINE</source>
        <translation>ENCENDIDA</translation>
    </message>
</context>
<context>
    <name>ORBHistoricoCsv</name>
    <message>
        <source>Save as CSV</source>
        <translation>Guardar como CSV</translation>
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
        <translation>Plazo: </translation>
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
        <translation>Nube</translation>
    </message>
    <message>
        <source>Local</source>
        <translation>Local</translation>
    </message>
    <message>
        <source>Type the connection IP</source>
        <translation>Escriba la IP de la conexión</translation>
    </message>
    <message>
        <source>Desktop notices of alarms and offline machines</source>
        <translation>Avisos de alarma y de máquina sin conexión</translation>
    </message>
</context>
<context>
    <name>TFormMaquinaAdicionar</name>
    <message>
        <source>Insert</source>
        <translation>Insertar</translation>
    </message>
</context>
<context>
    <name>TFormMaquinaCustom</name>
    <message>
        <source>Saved: %1</source>
        <translation>Guardado: %1</translation>
    </message>
    <message>
        <source>The file could not be saved: %1</source>
        <translation>No se pudo guardar el archivo: %1</translation>
    </message>
</context>
<context>
    <name>TFormMaquinaLista</name>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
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
        <translation>Elegir fotos</translation>
    </message>
    <message>
        <source>Pictures (*.png *.jpg *.jpeg)</source>
        <translation>Imágenes (*.png *.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>Maintenance type</source>
        <translation>Tipo de mantenimiento</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>comienzo</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Terminar</translation>
    </message>
    <message>
        <source>Maintainer</source>
        <translation>Mantenedor</translation>
    </message>
    <message>
        <source>PHOTO</source>
        <translation>FOTO</translation>
    </message>
    <message>
        <source>MM/dd/yyyy</source>
        <translation>dd/MM/yyyy</translation>
    </message>
    <message>
        <source>What was done, parts replaced, anything worth knowing next time.</source>
        <translation>Qué se hizo, piezas cambiadas, lo que conviene saber la próxima vez.</translation>
    </message>
    <message>
        <source>Add up to 3 photos with the camera button above, or drop pictures here.</source>
        <translation>Agregue hasta 3 fotos con el botón de la cámara de arriba, o suelte imágenes aquí.</translation>
    </message>
    <message>
        <source>Click on image to return!</source>
        <translation>¡Haga clic en la imagen para regresar!</translation>
    </message>
    <message>
        <source>Sending ...</source>
        <translation>Enviando ...</translation>
    </message>
    <message>
        <source>Informations</source>
        <translation>Informaciones</translation>
    </message>
    <message>
        <source>Who and when did the maintenance?</source>
        <translation>¿Quién hizo el mantenimiento y cuándo?</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Comentarios</translation>
    </message>
    <message>
        <source>Any more information?</source>
        <translation>¿Alguna información más?</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>Take up to 3 photos to register!</source>
        <translation>¡Tome hasta 3 fotos para registrar!</translation>
    </message>
    <message>
        <source>Submitted Data</source>
        <translation>Datos enviados</translation>
    </message>
    <message>
        <source>Wait while we record everything!</source>
        <translation>¡Espere mientras registramos todo!</translation>
    </message>
    <message>
        <source>Not a PNG or JPEG picture: %1</source>
        <translation>No es una imagen PNG o JPEG: %1</translation>
    </message>
    <message>
        <source>Maintenance recorded!</source>
        <translation>¡Mantenimiento registrado!</translation>
    </message>
    <message>
        <source>Maintenance recorded, 1 photo not stored!</source>
        <translation>¡Mantenimiento registrado, 1 foto no almacenada!</translation>
    </message>
    <message>
        <source>Maintenance recorded, %1 photos not stored!</source>
        <translation>¡Mantenimiento registrado, %1 fotos no almacenadas!</translation>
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
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Instructions</source>
        <translation>Instrucciones</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Machinery list</source>
        <translation>Lista de máquinas</translation>
    </message>
    <message>
        <source>Adjust your app</source>
        <translation>Ajusta tu aplicación</translation>
    </message>
    <message>
        <source>App descriptions</source>
        <translation>Detalles de la aplicación</translation>
    </message>
    <message>
        <source>Contact informations</source>
        <translation>Información del contacto</translation>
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
        <translation>Máquina en alarma</translation>
    </message>
    <message>
        <source>%1 (%2) is in alarm.</source>
        <translation>%1 (%2) está en alarma.</translation>
    </message>
    <message>
        <source>Machine offline</source>
        <translation>Máquina sin conexión</translation>
    </message>
    <message>
        <source>%1 (%2) went offline.</source>
        <translation>%1 (%2) quedó sin conexión.</translation>
    </message>
    <message>
        <source>%1: in alarm</source>
        <translation>%1: en alarma</translation>
    </message>
    <message>
        <source>%1: offline</source>
        <translation>%1: sin conexión</translation>
    </message>
    <message>
        <source>%1 needs attention</source>
        <translation>%1 necesita atención</translation>
    </message>
    <message>
        <source>%1 machines need attention</source>
        <translation>%1 máquinas necesitan atención</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>y %1 más</translation>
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
        <translation>Historial de alarmas</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>TODOS</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>Alarma</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>Exportar CSV</translation>
    </message>
    <message>
        <source>Save the listed alarms as a CSV file</source>
        <translation>Guardar las alarmas listadas en un archivo CSV</translation>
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
        <translation>Las últimas 24 horas</translation>
    </message>
    <message>
        <source>Last 7 days</source>
        <translation>Los últimos 7 días</translation>
    </message>
    <message>
        <source>Last 30 days</source>
        <translation>Los últimos 30 días</translation>
    </message>
</context>
<context>
    <name>TORBPainelHistorico</name>
    <message>
        <source>Data not found</source>
        <translation>No se encontraron datos</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>Exportar CSV</translation>
    </message>
    <message>
        <source>Save the shown period&apos;s history as a CSV file</source>
        <translation>Guardar el historial del período mostrado en un archivo CSV</translation>
    </message>
</context>
<context>
    <name>TORBPainelManutencaoHistorico</name>
    <message>
        <source>Maintenance history</source>
        <translation>Historial de mantenimiento</translation>
    </message>
</context>
<context>
    <name>TORBPainelProgramacao</name>
    <message>
        <source>Maintenance schedule</source>
        <translation>Programa de mantenimiento</translation>
    </message>
</context>
<context>
    <name>TORBProgramaDelegate</name>
    <message>
        <source>At %1 Finished</source>
        <translation>A las %1 Finalizado</translation>
    </message>
</context>
</TS>
