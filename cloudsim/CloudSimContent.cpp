#include "CloudSimContent.h"

#include "ORBServerMethodLib.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <cmath>

namespace CloudSimContent {

namespace {
// Items in groups kept together: a group caption that came back after another group would
// be refused by the dashboard. Layout 0 is the standard sensor's: its charts are fed from the
// machine's C1, D1 and HORIMETRO topics, the only ones whose whole payload reaches a widget (a
// DADOS line carries one value field). The others show what DADOS lines can feed: values,
// progress rows, dials, gauges, live charts of every series style and alarm blocks.
const char *const KLayouts[] = {
    "Peça;_PPH;Peças por hora;5;/hr|Peça;PPD;Peças no dia;5;|Peça;MPPH;Velocidade;5;/hr|"
    "Peça;IEP;Eficiência;4;|Estados;C1;Estados do turno;7;;1|Turnos;D1;Estados por turno;8;;1|"
    "Horímetro;HORIMETRO;Horas por dia;9;h;0",
    "Potenciômetros;_FEED;Avanço;1;%|Potenciômetros;_SPINDLE;Spindle;2;%|"
    "Potenciômetros;_RAPID;Rápido;3;%|Produção;PECAS;Peças;5;|Produção;PROGRAMA;Programa;5;|"
    "Produção;CARGA;Carga;4;|Alarmes;ALARMES;Alarmes;6;|"
    "Spindle;RPM;Rotação;10;rpm;0;0;12000;10|Carga;CARGALIVE;Carga do eixo;11;%;0;0;0;60;0",
    "Eixo;TEMP;Temperatura;10;°C;0;0;120;10|Dados;HORAS;Horas trabalhadas;5;h|"
    "Dados;CARGA;Carga;4;|Potenciômetros;_FEED;Avanço;12;%|Potenciômetros;_SPINDLE;Spindle;12;%|"
    "Alarmes;FILAALARME;Alarmes;6;|Carga;CARGALIVE;Carga;11;%;0;0;0;120;3|"
    "Vibração;VIBRACAO;Vibração;11;mm/s;0;0;0;30;1",
    "Produção;PPH;Peças por hora;5;/hr|Produção;PECAS;Peças;5;|Produção;CARGA;Carga;4;|"
    "Potenciômetros;_FEED;Avanço;1;%|Potenciômetros;_SPINDLE;Spindle;3;%|"
    "Alarmes;ALARMES;Alarmes;6;|Rotação;RPM;Rotação;11;rpm;0;0;0;30;1|"
    "Avanço;AVANCO;Avanço;11;mm/min;0;0;0;45;2",
};

// Test-only layouts on the edges of the layout text.
const char *const KEdgeLayouts[] = {
    // a trailing "|": an empty last item
    "Dados;TEMP;Temperatura;5;°C|Dados;CARGA;Carga;4;|",
    // kinds 0 and 13 build nothing; the items around them do
    "Dados;TEMP;Temperatura;5;°C|Nada;NADA0;Zero;0;|Nada;NADA13;Treze;13;|Dados;CARGA;Carga;4;",
    // a group caption that comes back after another
    "A;K1;Um;5;|B;K2;Dois;5;|A;K3;Três;5;",
    // short items after a 9-field gauge take its legend, scale and interval
    "Spindle;RPM;Rotação;10;rpm;1;0;12000;20|Eixo;TEMP;Temperatura;10;°C|Carga;CARGALIVE;Carga;11;%",
    // a live window of 0 s
    "Carga;CARGALIVE;Carga;11;%;0;0;0;0;0|Dados;CARGA;Carga;4;",
    // a live window of a whole day: no live chart can hold it
    "Carga;CARGALIVE;Carga;11;%;0;0;0;86400;0|Dados;CARGA;Carga;4;",
};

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

QString OtherLayout(quint32 ASeed) {
  return QString::fromUtf8(KLayouts[1 + ASeed % quint32(LayoutCount() - 1)]);
}

int EdgeLayoutCount() {
  return int(std::size(KEdgeLayouts));
}

QString EdgeLayout(int AIndex) {
  return QString::fromUtf8(KEdgeLayouts[qBound(0, AIndex, EdgeLayoutCount() - 1)]);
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

quint32 Mix(quint32 A) {
  A ^= A >> 16;
  A *= 0x7feb352dU;
  A ^= A >> 15;
  A *= 0x846ca68bU;
  A ^= A >> 16;
  return A;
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
  const auto Decimal = [](double AValue) { return QString::number(AValue, 'f', 1); }; // "." always
  if (AKey == QLatin1String("C1") || AKey == QLatin1String("PECAS") || AKey == QLatin1String("PPD"))
    return QString::number(ASeed % 500 + ATick);
  if (AKey == QLatin1String("HORIMETRO") || AKey == QLatin1String("HORAS") || AKey == QLatin1String("D1"))
    return QString::number(1000 + ASeed % 9000 + ATick / 60);
  if (AKey == QLatin1String("FEED") || AKey == QLatin1String("SPINDLE") || AKey == QLatin1String("RAPID"))
    return Decimal((R % 1501) / 10.0); // overrides 0..150 %
  if (AKey == QLatin1String("RPM"))
    return Decimal((R % 138000) / 10.0 - 300); // now and then outside the gauge's 0..12000
  if (AKey == QLatin1String("TEMP"))
    return Decimal((R % 1400) / 10.0 - 5); // now and then outside the gauge's 0..120
  if (AKey == QLatin1String("CARGA") || AKey == QLatin1String("IEP"))
    return Decimal(40 + (R % 1500) / 10.0); // progress around and above 100 %
  if (AKey == QLatin1String("CARGALIVE"))
    return Decimal((R % 1200) / 10.0);
  if (AKey == QLatin1String("VIBRACAO"))
    return QString::number((R % 3000) / 100.0, 'f', 2);
  if (AKey == QLatin1String("AVANCO"))
    return Decimal(500 + (R % 45000) / 10.0);
  if (AKey == QLatin1String("PROGRAMA"))
    return QStringLiteral("O%1").arg(1000 + R % 9000);
  return QString::number(R % 101);
}

QString ChartText(const QString &AKey, quint32 ASeed, quint64 ATick, const QDateTime &ANow) {
  const auto Iso = [](const QDateTime &A) { return A.toString(Qt::ISODate); };
  const auto Decimal = [](double AValue) { return QString::number(AValue, 'f', 1); };
  // Shares that add up to 100, varying slowly with the tick.
  const auto Partes = [&](int AN, quint32 ASalt) {
    QList<double> P;
    double Soma = 0;
    for (int I = 0; I < AN; ++I) {
      P << 1 + Mix(ASeed ^ ASalt ^ quint32(I * 977) ^ quint32(ATick / 8)) % 60;
      Soma += P.last();
    }
    for (double &V : P)
      V = V * 100 / Soma;
    return P;
  };
  QStringList F;
  if (AKey == QLatin1String("C1")) { // state shares of the shift so far: a pie
    F << Iso(ANow.addSecs(-8 * 3600)) << Iso(ANow);
    static const char *const KEstados[] = {"ACTIVE CUTTING", "ACTIVE NOT CUTTING", "STOP STAND BY",
                                           "STOP ALARM", "POWER OFF"};
    const QList<double> P = Partes(5, 0xC1);
    for (int I = 0; I < 5; ++I)
      F << QLatin1String(KEstados[I]) + ';' + Decimal(P[I]);
  } else if (AKey == QLatin1String("D1")) { // states per shift today: stacked bars
    F << Iso(QDateTime(ANow.date(), QTime(0, 0))) << Iso(ANow);
    static const char *const KTurnos[] = {"1º turno", "2º turno", "3º turno"};
    for (int T = 0; T < 3; ++T) {
      const QList<double> P = Partes(3, 0xD1 + quint32(T) * 31);
      F << QString::fromUtf8(KTurnos[T]) + ';' + Decimal(P[0]) + ';' + Decimal(P[1]) + ';' + Decimal(P[2]);
    }
  } else { // HORIMETRO: hours run per day over the last week, a line
    F << Iso(ANow.addDays(-7)) << Iso(ANow);
    for (int D = 6; D >= 0; --D) {
      const double Horas = (Mix(ASeed ^ quint32(D) ^ quint32(ANow.date().toJulianDay())) % 241) / 10.0;
      F << ANow.date().addDays(-D).toString(QStringLiteral("dd/MM")) + ';' +
               Decimal(D == 0 ? std::fmod(Horas + ATick / 600.0, 24.0) : Horas);
    }
  }
  return F.join('|');
}

QString FotoValue(quint32 ASeed) {
  TJSonIni Ini;
  TORBMemoryStream S;
  S.Data = DrawPhotoPng(ASeed);
  Ini.AddParam(QStringLiteral("FOTO"), S);
  return Ini.ToCleanJsonString();
}

} // namespace CloudSimContent
