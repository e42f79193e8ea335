#include "CloudSimContent.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace CloudSimContent {

namespace {
// Items in groups kept together: a group caption that came back after another group would
// be refused by the dashboard.
const char *const KLayouts[] = {
    "Dados;C1;C1;5;|Dados;HORIMETRO;Horimetro;5;|Peça;PPH;PPH;5;|Peça;PPD;PPD;5;|"
    "Peça;IEP;IEP;5;|Peça;MPPH;Velocidade;5;/hr",
    "Potenciômetros;_FEED;Avanço;1;%|Potenciômetros;_SPINDLE;Spindle;2;%|"
    "Potenciômetros;_RAPID;Rápido;3;%|Produção;PECAS;Peças;5;|Produção;PROGRAMA;Programa;5;|"
    "Produção;CARGA;Carga;4;|Alarmes;ALARMES;Alarmes;6;|Estados;STATUSPIE;Estados;7;;1|"
    "Spindle;RPM;Rotação;10;rpm;0;0;12000;10|Carga;CARGALIVE;Carga do eixo;11;%;0;0;0;60;0",
    "Eixo;TEMP;Temperatura;10;°C;0;0;120;10|Dados;HORAS;Horas trabalhadas;5;h|"
    "Dados;CARGA;Carga;4;|Turnos;TURNOS;Turnos;8;;1|Avanço;FEEDLINE;Avanço;9;;0|"
    "Potenciômetros;_FEED;Avanço;12;%|Potenciômetros;_SPINDLE;Spindle;12;%|"
    "Alarmes;FILAALARME;Alarmes;6;|Carga;CARGALIVE;Carga;11;%;0;0;0;120;3",
    "Produção;PPH;Peças por hora;5;/hr|Produção;PECAS;Peças;5;|Produção;CARGA;Carga;4;|"
    "Potenciômetros;_FEED;Avanço;1;%|Potenciômetros;_SPINDLE;Spindle;3;%|"
    "Alarmes;ALARMES;Alarmes;6;|Rotação;RPM;Rotação;11;rpm;0;0;0;30;1",
};

quint32 Mix(quint32 A) {
  A ^= A >> 16;
  A *= 0x7feb352dU;
  A ^= A >> 15;
  A *= 0x846ca68bU;
  A ^= A >> 16;
  return A;
}

} // namespace

QString DefaultLayout() {
  return QString::fromUtf8(KLayouts[0]);
}

int LayoutCount() {
  return int(std::size(KLayouts));
}

QString Layout(int AIndex) {
  const int N = LayoutCount();
  return QString::fromUtf8(KLayouts[((AIndex % N) + N) % N]);
}

QStringList LayoutKeys(const QString &ALayout) {
  QStringList Keys;
  for (const QString &Item : ALayout.split('|')) {
    const QStringList F = Item.split(';');
    if (F.size() < 4 || F[3] == QLatin1String("6"))
      continue;
    QString Key = F[1];
    if (Key.startsWith('_'))
      Key.remove(0, 1);
    if (!Key.isEmpty() && !Keys.contains(Key))
      Keys << Key;
  }
  return Keys;
}

QString LayoutAlarmQueue(const QString &ALayout) {
  for (const QString &Item : ALayout.split('|')) {
    const QStringList F = Item.split(';');
    if (F.size() >= 4 && F[3] == QLatin1String("6"))
      return F[1].startsWith('_') ? F[1].mid(1) : F[1];
  }
  return {};
}

QByteArray Base64Lines(const QByteArray &AData) {
  const QByteArray Flat = AData.toBase64();
  QByteArray Out;
  Out.reserve(Flat.size() + Flat.size() / 38 + 2);
  for (qsizetype I = 0; I < Flat.size(); I += 76) {
    if (I > 0)
      Out += "\r\n";
    Out += Flat.mid(I, 76);
  }
  return Out;
}

QByteArray DrawPhotoPng(quint32 ASeed) {
  const quint32 H = Mix(ASeed);
  QImage Img(96, 72, QImage::Format_ARGB32);
  Img.fill(QColor::fromHsv(int(H % 360), 40, 235));
  QPainter P(&Img);
  P.setRenderHint(QPainter::Antialiasing);
  const QColor Body = QColor::fromHsv(int((H >> 9) % 360), 120 + int((H >> 3) % 100), 170);
  P.setPen(QPen(Body.darker(160), 2));
  P.setBrush(Body);
  const int W = 50 + int((H >> 12) % 30);
  P.drawRoundedRect(QRectF((96 - W) / 2.0, 14, W, 48), 4, 4);
  P.setBrush(QColor(200, 230, 250));
  P.drawRect(QRectF((96 - W) / 2.0 + 6, 20, W / 2.0, 22));
  P.setBrush(QColor::fromHsv(int((H >> 20) % 360), 200, 230));
  P.drawEllipse(QPointF(96 / 2.0 + W / 2.0 - 9, 28), 4, 4);
  P.setPen(Qt::NoPen);
  P.setBrush(QColor(60, 60, 60));
  P.drawRect(QRectF(10, 62, 76, 4));
  P.end();
  QByteArray Png;
  QBuffer Buf(&Png);
  Buf.open(QIODevice::WriteOnly);
  Img.save(&Buf, "PNG");
  return Png;
}

quint32 StableHash(QStringView AText, quint32 ASeed) {
  quint32 H = 2166136261U ^ Mix(ASeed); // FNV-1a over the UTF-16 units, then mixed
  for (const QChar C : AText) {
    H ^= C.unicode();
    H *= 16777619U;
  }
  return Mix(H);
}

QString ValueFor(const QString &AKey, quint32 ASeed, quint64 ATick) {
  const quint32 R = Mix(ASeed ^ quint32(ATick * 2654435761U) ^ StableHash(AKey));
  if (AKey == QLatin1String("C1") || AKey == QLatin1String("PECAS") || AKey == QLatin1String("PPD"))
    return QString::number(ASeed % 500 + ATick);
  if (AKey == QLatin1String("HORIMETRO") || AKey == QLatin1String("HORAS") || AKey == QLatin1String("D1"))
    return QString::number(1000 + ASeed % 9000 + ATick / 60);
  if (AKey == QLatin1String("FEED") || AKey == QLatin1String("SPINDLE") || AKey == QLatin1String("RAPID"))
    return QString::number(R % 151);
  if (AKey == QLatin1String("RPM"))
    return QString::number(R % 12001);
  if (AKey == QLatin1String("TEMP"))
    return QString::number(20 + R % 70);
  if (AKey == QLatin1String("CARGA") || AKey == QLatin1String("CARGALIVE"))
    return QString::number(R % 121);
  if (AKey == QLatin1String("PROGRAMA"))
    return QStringLiteral("O%1").arg(1000 + R % 9000);
  // Chart items get no text here: their texts hold "|", and a DADOS line carries one field.
  return QString::number(R % 101);
}

} // namespace CloudSimContent
