/*
 * Builds and drives the machine header. A data panel at the left holds three text lines beside
 * three lamps, and a 100-wide photo panel sits at the right. Both panels are placed 5 below the
 * top and re-placed on every resize. The constructor creates the parts, places them and registers
 * them with the container, which then delivers values to each part's DoSetValue. Status words go
 * to the header itself, which maps them to a TStatus and sets the status text and the lamps. The
 * photo panel decodes a picture from the FOTO parameter of a JSON parameter document, at most 512
 * on a side.
 */
#include "ORBHeader.h"

#include "ORBChartDesenho.h"
#include "ORBDashBoardContainner.h"
#include "ORBDesenho.h"
#include "ORBPalette.h"
#include "ORBRecLight.h"
#include "ORBServerMethodLib.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int KLarguraFoto = 100;
constexpr int KMargemTopo = 5;    // panels keep 5 above them
constexpr int KPaddingGrade = 3;  // the grid inside the data panel
constexpr int KCelula = 28;       // rows of the grid, and its lamp column
constexpr int KPaddingPainel = 5; // TGrupo's padding
constexpr int KMegaBytesFoto = 64;
} // namespace

// ---- TTextInternal

THeader::TTextInternal::TTextInternal(QWidget *AParent, QRgb ACor, int APixels)
    : QWidget(AParent), FCor(ACor), FPixels(APixels) {
  // Clicks pass through the text to the header below it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void THeader::TTextInternal::SetValue(const QString &AValue) {
  // An unchanged value causes no repaint.
  if (AValue == FValue)
    return;
  FValue = AValue;
  update();
}

QString THeader::TTextInternal::Texto() const {
  // With FEstado set, the stored word is passed through NomeEstado for display, while Value()
  // keeps the raw word.
  return FEstado ? ORBChartDesenho::NomeEstado(FValue) : FValue;
}

void THeader::TTextInternal::paintEvent(QPaintEvent *) {
  try {
    QPainter p(this);
    p.setFont(ORBFonteDesenho(FPixels, true));
    p.setPen(QColor::fromRgba(FCor));
    ORBDesenharTexto(p, rect(), Qt::AlignLeft | Qt::AlignVCenter, Texto());
  } catch (...) { // nothing may leave an event handler; the next paint tries again
  }
}

// ---- TFotoInternal

THeader::TFotoInternal::TFotoInternal(QWidget *AParent, bool AEscuro) : TGrupo(AParent, AEscuro) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void THeader::TFotoInternal::Limpar() {
  FFoto = QImage();
  FBranca = true;
}

void THeader::TFotoInternal::LoadFromBitmap(const QImage &ABitmap) {
  Limpar();
  if (!ABitmap.isNull()) {
    // Scales only when a side exceeds 512, keeping the aspect ratio. For example, 1024x768 becomes
    // 512x384.
    FFoto = ABitmap.width() > LadoMaximo || ABitmap.height() > LadoMaximo
                ? ABitmap.scaled(LadoMaximo, LadoMaximo, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                : ABitmap;
    FBranca = false;
  }
  // Repaints also for a null image, which shows white.
  update();
}

void THeader::TFotoInternal::DoSetValue(const QString &AValue) {
  QImage foto;
  try {
    // An exception from parsing or decoding is caught below and leaves a null image, which shows
    // as white.
    const TJSonIni ini(AValue);
    // With no FOTO parameter, foto stays null and the panel turns white.
    if (const TORBMemoryStream *s = ini.FindParam(QStringLiteral("FOTO"))) {
      QBuffer buffer;
      buffer.setData(s->Data);
      buffer.open(QIODevice::ReadOnly);
      QImageReader leitor(&buffer);
      // The limit is in megabytes. A read that would exceed it fails and yields a null image.
      leitor.setAllocationLimit(KMegaBytesFoto); // a hostile header must not exhaust memory
      // Decode big pictures straight at the size the panel can use.
      const QSize tam = leitor.size();
      // A reader that cannot report the size decodes at full size, and LoadFromBitmap scales the
      // result afterwards.
      if (tam.isValid() && (tam.width() > LadoMaximo || tam.height() > LadoMaximo))
        leitor.setScaledSize(tam.scaled(LadoMaximo, LadoMaximo, Qt::KeepAspectRatio));
      foto = leitor.read();
    }
  } catch (...) {
    foto = QImage(); // unreadable: a white photo
  }
  LoadFromBitmap(foto);
}

void THeader::TFotoInternal::paintEvent(QPaintEvent *) {
  try {
    QPainter p(this);
    PintarPainel(p);
    // Keeps a 3-pixel border of the panel colour around the picture.
    const QRectF dentro = QRectF(rect()).adjusted(3, 3, -3, -3);
    p.setPen(Qt::NoPen);
    if (FBranca) {
      p.setBrush(Qt::white);
      p.drawRoundedRect(dentro, 3, 3);
      return;
    }
    // This state exists only before any load: FBranca starts false with a null image, so only the
    // panel is drawn.
    if (FFoto.isNull())
      return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (FEscuro) {
      // The dark panel stretches the picture over the whole rounded rectangle.
      QPainterPath forma;
      forma.addRoundedRect(dentro, 3, 3);
      p.setClipPath(forma);
      p.drawImage(dentro, FFoto);
    } else {
      // The light panel letterboxes the picture. With the panel 100x105, dentro is 94x99, and a
      // 512x384 picture is drawn at 94x70.5, centred.
      const QSizeF tam = QSizeF(FFoto.size()).scaled(dentro.size(), Qt::KeepAspectRatio);
      p.drawImage(QRectF(dentro.center().x() - tam.width() / 2, dentro.center().y() - tam.height() / 2,
                         tam.width(), tam.height()),
                  FFoto);
    }
  } catch (...) { // nothing may leave an event handler; the next paint tries again
  }
}

// ---- THeader

THeader::THeader(TORBDashBoardContainner *AOwner, bool AEscuro)
    : QWidget(AOwner), FOwner(AOwner), FEscuro(AEscuro), FGrupoFoto(new TFotoInternal(this, AEscuro)),
      FGrupoDados(new TGrupo(this, AEscuro)) {
  // Fixed at 110, so the panels below start at the same height whatever the content.
  setFixedHeight(Altura);
  FTxtNome = new TTextInternal(FGrupoDados, ORBCor(TORBCor::HeaderNome, AEscuro), 20);
  FTxtModelo = new TTextInternal(FGrupoDados, ORBCor(TORBCor::HeaderModelo, AEscuro), 17);
  FTxtStatus = new TTextInternal(FGrupoDados, ORBCor(TORBCor::TextoRotulo, AEscuro), 20);
  FTxtStatus->SetEstado(true);
  // Each lamp starts inactive and filled with its off colour.
  auto lampada = [&](TORBCor AOn, TORBCor AOff) {
    auto *l = new TRecLight(FGrupoDados);
    l->ColorOn = ORBCor(AOn, AEscuro);
    l->ColorOff = ORBCor(AOff, AEscuro);
    l->SetActive(false);
    l->SetFillColor(l->ColorOff);
    return l;
  };
  FRecVerde = lampada(TORBCor::LampVerdeOn, TORBCor::LampVerdeOff);
  FRecAmarelo = lampada(TORBCor::LampAmareloOn, TORBCor::LampAmareloOff);
  FRecVermelho = lampada(TORBCor::LampVermelhoOn, TORBCor::LampVermelhoOff);
  Posicionar();
  RegistrarComponentes();
}

void THeader::Posicionar() {
  const int w = width();
  // For a width of 800, the photo takes x 700 to 800 and the data panel 0 to 695, with a 5-pixel
  // gap. Both are 105 high.
  FGrupoFoto->setGeometry(w - KLarguraFoto, KMargemTopo, KLarguraFoto, Altura - KMargemTopo);
  FGrupoDados->setGeometry(0, KMargemTopo, qMax(0, w - KLarguraFoto - 5), Altura - KMargemTopo);
  const int x0 = KPaddingPainel + KPaddingGrade, y0 = KPaddingPainel + KPaddingGrade;
  // With the data panel 695 wide, x0 = y0 = 8 and texto = 695 - 16 - 28 = 651. The rows then sit
  // at y 8, 36 and 64, and the 24-pixel lamps at x 661.
  const int texto = qMax(0, FGrupoDados->width() - 2 * x0 - KCelula);
  QWidget *const celulas[3][2] = {
      {FTxtNome, FRecVerde}, {FTxtModelo, FRecAmarelo}, {FTxtStatus, FRecVermelho}};
  for (int l = 0; l < 3; ++l) {
    celulas[l][0]->setGeometry(x0, y0 + l * KCelula, texto, KCelula);
    // A 2-pixel gap keeps the three lamps apart.
    celulas[l][1]->setGeometry(x0 + texto + 2, y0 + l * KCelula + 2, KCelula - 4, KCelula - 4);
  }
}

void THeader::resizeEvent(QResizeEvent *) {
  Posicionar();
}

void THeader::RegistrarComponentes() {
  FOwner->RegistrarControle(QStringLiteral("TXT_NOME"), QStringLiteral("NOME"), FTxtNome);
  FOwner->RegistrarControle(QStringLiteral("TXT_MODELO"), QStringLiteral("MODELO"), FTxtModelo);
  // The status key goes to the header itself, not to FTxtStatus, so status words pass through
  // DoSetValue and set the lamps as well.
  FOwner->RegistrarControle(QStringLiteral("TXT_STATUS"), QStringLiteral("H1"), this);
  FOwner->RegistrarControle(QStringLiteral("TXT_FOTO"), QStringLiteral("FOTO"), FGrupoFoto);
}

void THeader::SetNome(const QString &AValue) {
  FTxtNome->SetValue(AValue);
}

void THeader::SetModelo(const QString &AValue) {
  FTxtModelo->SetValue(AValue);
}

void THeader::Lampada(TRecLight *ALamp, bool AAcesa) {
  if (FEscuro) // the dark header paints green and red at once, without the lamp's timer
    ALamp->SetFillColor(AAcesa ? ALamp->ColorOn : ALamp->ColorOff);
  else
    ALamp->SetActive(AAcesa);
}

void THeader::SetStatus(TStatus AValue) {
  FStatus = AValue;
  // Every lamp not turned on below is turned off.
  bool verde = false, vermelho = false;
  QString texto;
  switch (AValue) {
  case TStatus::Offline: texto = QStringLiteral("OFFLINE"); break;
  case TStatus::Online:
    texto = QStringLiteral("ONLINE");
    verde = FEscuro; // only the dark header lights green for ONLINE
    break;
  case TStatus::Parada:
    texto = QStringLiteral("STOPPED");
    vermelho = true;
    break;
  case TStatus::Trabalhando:
    texto = QStringLiteral("ACTIVE");
    verde = true;
    break;
  case TStatus::Alerta: return; // lamps and text unchanged
  }
  Lampada(FRecVerde, verde);
  // The yellow lamp uses its own timer in both schemes and follows FMensagem.
  FRecAmarelo->SetActive(FMensagem);
  Lampada(FRecVermelho, vermelho);
  FTxtStatus->SetValue(texto);
}

void THeader::DoSetValue(const QString &AValue) {
  // The match is exact and case-sensitive. Any other text leaves the status, lamps and text
  // unchanged.
  if (AValue == QLatin1String("OK"))
    SetStatus(TStatus::Online);
  else if (AValue == QLatin1String("-1") || AValue == QLatin1String("OFFLINE"))
    SetStatus(TStatus::Offline);
  else if (AValue == QLatin1String("0") || AValue == QLatin1String("STOPPED"))
    SetStatus(TStatus::Parada);
  else if (AValue == QLatin1String("1") || AValue == QLatin1String("ACTIVE"))
    SetStatus(TStatus::Trabalhando);
}
