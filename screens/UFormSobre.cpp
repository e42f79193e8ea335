/*
 * Builds the about screen: a header band with the product logo, then a column of clickable rows
 * for social pages, e-mail and a phone chat. Each row is a TORBRect holding an optional icon and
 * one label named "texto", which RotuloDe finds again to set words and colours. Row clicks go
 * through OpenURL or SendEmail to ShellOpen, which hands the address to one process-wide opener,
 * or to the desktop's default handler when none is set. Texts and colours are set again every time
 * the screen is shown, so language and theme changes made meanwhile appear.
 */
#include "UFormSobre.h"

#include "IORBNavegacao.h"
#include "ORBDeploy.h"
#include "ORBLanguage.h"
#include "ORBPalette.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace {
TFormSobre::TAbridor &Abridor() {
  // One function-local static shared by every TFormSobre, so an opener set through DefinirAbridor
  // applies to all forms and to the static helpers.
  static TFormSobre::TAbridor LAbridor;
  return LAbridor;
}

const char *const KAssunto = "Contato sobre o OrbIoT";
const char *const KSaudacao = "Olá! Gostaria de saber mais sobre o OrbIoT.";

QLabel *RotuloDe(TORBRect *ALinha) {
  // Relies on CriarLinha naming the label "texto"; a row not made by CriarLinha gives null.
  return ALinha->findChild<QLabel *>(QStringLiteral("texto"));
}

void DefinirTexto(TORBRect *ALinha, const QString &ATexto) {
  // Empty text leaves the label as it was, so a language with no string keeps the previous words.
  if (!ATexto.isEmpty())
    RotuloDe(ALinha)->setText(ATexto);
}

// The product logo in one colour, so that it shows on either header band.
QPixmap Logo(QRgb ACor, QSize ATam) {
  QImage img = QIcon(QStringLiteral(":/icons/logo.png")).pixmap(ATam).toImage();
  img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  // SourceIn keeps the icon's alpha and replaces its colour, so the logo's shape shows in the
  // single given colour on either band.
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(img.rect(), QColor::fromRgba(ACor));
  return QPixmap::fromImage(img);
}
} // namespace

TFormSobre::TFormSobre(QWidget *AParent) : TFormBase(AParent) {
  setObjectName(QStringLiteral("FormSobre"));
  auto *v = new QVBoxLayout(layPrincipal);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  recCabecalho = new TORBRect(layPrincipal);
  recCabecalho->setObjectName(QStringLiteral("recCabecalho"));
  recCabecalho->setFixedHeight(100);
  auto *hc = new QHBoxLayout(recCabecalho);
  hc->setContentsMargins(0, 0, 0, 0);
  imgCabecalho = new QLabel(recCabecalho);
  imgCabecalho->setObjectName(QStringLiteral("imgCabecalho"));
  imgCabecalho->setAlignment(Qt::AlignCenter);
  hc->addWidget(imgCabecalho);
  v->addWidget(recCabecalho);

  ListNetworks = new TORBRect(layPrincipal);
  // Must exist before the CriarLinha calls below, which parent their rows to it.
  ListNetworks->setObjectName(QStringLiteral("ListNetworks"));
  auto *lista = new QVBoxLayout(ListNetworks);
  lista->setContentsMargins(0, 0, 0, 0);
  lista->setSpacing(0);
  ListBoxGroupHeader4 = CriarLinha(QStringLiteral("ListBoxGroupHeader4"), {});
  // The header row has no click handler, so it does not show the hand cursor the other rows get.
  ListBoxGroupHeader4->setCursor(Qt::ArrowCursor);
  ListBoxItem16 = CriarLinha(QStringLiteral("ListBoxItem16"), QStringLiteral(":/icons/social_facebook.png"));
  ListBoxItem15 = CriarLinha(QStringLiteral("ListBoxItem15"), QStringLiteral(":/icons/social_youtube.png"));
  ListBoxItem17 = CriarLinha(QStringLiteral("ListBoxItem17"), QStringLiteral(":/icons/social_twitter.png"));
  ListBoxItem18 = CriarLinha(QStringLiteral("ListBoxItem18"), QStringLiteral(":/icons/social_linkedin.png"));
  ListBoxItem3 = CriarLinha(QStringLiteral("ListBoxItem3"), QStringLiteral(":/icons/social_instagram.png"));
  lineSocialMidia = new TORBRect(ListNetworks);
  lineSocialMidia->setObjectName(QStringLiteral("lineSocialMidia"));
  lineSocialMidia->setFixedHeight(3);
  ListBoxItem1 = CriarLinha(QStringLiteral("ListBoxItem1"), QStringLiteral(":/icons/contact_email.png"));
  ListBoxItem2 = CriarLinha(QStringLiteral("ListBoxItem2"), QStringLiteral(":/icons/contact_phone.png"));
  for (QWidget *w : {static_cast<QWidget *>(ListBoxGroupHeader4), static_cast<QWidget *>(ListBoxItem16),
                     static_cast<QWidget *>(ListBoxItem15), static_cast<QWidget *>(ListBoxItem17),
                     static_cast<QWidget *>(ListBoxItem18), static_cast<QWidget *>(ListBoxItem3),
                     static_cast<QWidget *>(lineSocialMidia), static_cast<QWidget *>(ListBoxItem1),
                     static_cast<QWidget *>(ListBoxItem2)})
    lista->addWidget(w);
  lista->addStretch();
  v->addWidget(ListNetworks, 1);

  // FormCreate
  RotuloDe(ListBoxItem1)->setText(QString::fromUtf8(ORBDeploy::ContactEmail));
  const std::pair<TORBRect *, const char *> paginas[] = {{ListBoxItem16, ORBDeploy::ContactFacebook},
                                                         {ListBoxItem15, ORBDeploy::ContactYoutube},
                                                         {ListBoxItem17, ORBDeploy::ContactTwitter},
                                                         {ListBoxItem18, ORBDeploy::ContactLinkedin},
                                                         {ListBoxItem3, ORBDeploy::ContactInstagram}};
  for (const auto &[linha, endereco] : paginas) {
    const QString e = QString::fromUtf8(endereco);
    // The address is converted once and captured by value, so each lambda owns its string.
    connect(linha, &TORBRect::clicked, this, [e] { OpenURL(e); });
  }
  connect(ListBoxItem1, &TORBRect::clicked, this, [] {
    SendEmail(QString::fromUtf8(ORBDeploy::ContactEmail), QString::fromUtf8(KAssunto), QString());
  });
  connect(ListBoxItem2, &TORBRect::clicked, this, [] { OpenURL(EnderecoChat()); });
  layPrincipal->installEventFilter(this);
  TraduzirContatos();
  LayoutColor();
}

TORBRect *TFormSobre::CriarLinha(const QString &AName, const QString &AIcone) {
  auto *linha = new TORBRect(ListNetworks);
  linha->setObjectName(AName);
  linha->setFixedHeight(51);
  linha->setCursor(Qt::PointingHandCursor);
  auto *h = new QHBoxLayout(linha);
  h->setContentsMargins(14, 4, 14, 4);
  h->setSpacing(14);
  if (!AIcone.isEmpty()) {
    auto *icone = new QLabel(linha);
    icone->setPixmap(QIcon(AIcone).pixmap(32, 32));
    icone->setFixedSize(32, 32);
    // Icon and label let clicks through, so a click anywhere on the row reaches the row's clicked
    // signal.
    icone->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(icone);
  }
  auto *texto = new QLabel(linha);
  texto->setObjectName(QStringLiteral("texto"));
  // The second argument is true only for rows without an icon, which is the header row.
  texto->setFont(ORBFonte(16, AIcone.isEmpty()));
  texto->setAttribute(Qt::WA_TransparentForMouseEvents);
  h->addWidget(texto, 1);
  return linha;
}

QString TFormSobre::Texto(TORBRect *ALinha) {
  return RotuloDe(ALinha)->text();
}

void TFormSobre::retranslateUi() {
  TraduzirContatos();
}

bool TFormSobre::eventFilter(QObject *AWatched, QEvent *AEvent) {
  // The theme or language may have changed while the screen was hidden; the container shows
  // layPrincipal, so the filter watches that widget.
  if (AWatched == layPrincipal && AEvent->type() == QEvent::Show) {
    TraduzirContatos();
    LayoutColor();
  }
  return TFormBase::eventFilter(AWatched, AEvent);
}

void TFormSobre::TraduzirContatos() {
  DefinirTexto(ListBoxGroupHeader4, PorIdioma("Follow us on Social Media", "Siga-nos nas mídias sociais",
                                              "Síguenos en Redes sociales"));
  DefinirTexto(ListBoxItem16, PorIdioma("Facebook", "Facebook", "facebook"));
  DefinirTexto(ListBoxItem15, PorIdioma("Youtube", "Youtube", "Youtube"));
  DefinirTexto(ListBoxItem17, PorIdioma("Twitter", "twitter", "Twitter"));
  DefinirTexto(ListBoxItem18, PorIdioma("LinkedIn", "LinkedIn", "LinkedIn"));
  DefinirTexto(ListBoxItem3, PorIdioma("Instagram", "Instagram", "Instagram"));
  const QString telefone = PorIdioma("Phone Number", "Telefone", "Teléfono");
  if (!telefone.isEmpty())
    DefinirTexto(ListBoxItem2, telefone + QStringLiteral(" (") + QString::fromUtf8(ORBDeploy::ContactPhone) +
                                   QLatin1Char(')'));
}

void TFormSobre::LayoutColor() {
  // Without a navigation object the light scheme is used.
  const bool escuro = ORBNavegacao() && ORBNavegacao()->Escuro();
  recCabecalho->SetCor(escuro ? ORBCor(TORBCor::MenuItem, true) : ORBCor(TORBCor::Fundo, false));
  // The logo's colour is chosen per band so it contrasts: white on the dark header, toolbar colour
  // on the light one.
  imgCabecalho->setPixmap(Logo(ORBCor(escuro ? TORBCor::Branco : TORBCor::ToolBar, false), QSize(180, 90)));
  static_cast<TORBRect *>(ListNetworks)->SetCor(ORBCor(TORBCor::ListaFundo, escuro));
  ListBoxGroupHeader4->SetCor(ORBCor(escuro ? TORBCor::MenuItem : TORBCor::ConfigCabecalho, escuro));
  RotuloDe(ListBoxGroupHeader4)
      ->setStyleSheet(QStringLiteral("color:%1;").arg(ORBColor(TORBCor::Branco).name()));
  const QString texto = (escuro ? ORBColor(TORBCor::Branco) : ORBColor(TORBCor::DialogoTexto)).name();
  for (TORBRect *r : {ListBoxItem16, ListBoxItem15, ListBoxItem17, ListBoxItem18, ListBoxItem3, ListBoxItem1,
                      ListBoxItem2}) {
    r->SetCor(ORBCor(TORBCor::ListaFundo, escuro));
    RotuloDe(r)->setStyleSheet(QStringLiteral("color:%1;").arg(texto));
  }
  lineSocialMidia->SetCor(ORBCor(TORBCor::Branco));
}

// The argument is ignored: LayoutColor reads the scheme from the navigation object itself.
void TFormSobre::AplicarEsquema(bool) {
  LayoutColor();
}

void TFormSobre::DoOnBackButton(bool &AHandled) {
  // Left false when there is no navigation, so the caller's own back handling runs.
  AHandled = false;
  if (!ORBNavegacao())
    return;
  ORBNavegacao()->IrParaMaquinaLista();
  AHandled = true;
}

// ---- links -------------------------------------------------------------------------------

void TFormSobre::DefinirAbridor(TAbridor AAbridor) {
  // Assigning an empty function restores the default handler, because ShellOpen tests it before
  // calling.
  Abridor() = std::move(AAbridor);
}

void TFormSobre::ShellOpen(const QString &AEndereco) {
  // Blank or whitespace-only addresses open nothing, not even a handler call.
  if (AEndereco.trimmed().isEmpty())
    return;
  if (Abridor())
    Abridor()(AEndereco);
  else
    QDesktopServices::openUrl(QUrl(AEndereco, QUrl::TolerantMode));
}

void TFormSobre::OpenURL(const QString &AEndereco) {
  QString e = AEndereco;
  if (!e.startsWith(QLatin1String("http://")) && !e.startsWith(QLatin1String("https://")))
    e.prepend(QLatin1String("http://"));
  ShellOpen(e);
}

void TFormSobre::SendEmail(const QString &AEndereco, const QString &AAssunto, const QString &ACorpo) {
  // Subject and body are percent-encoded so spaces, "&" and accented letters cannot break the
  // query; the address itself is used as given.
  ShellOpen(QStringLiteral("mailto:") + AEndereco + QStringLiteral("?Subject=") +
            QString::fromLatin1(QUrl::toPercentEncoding(AAssunto)) + QStringLiteral("&Body=") +
            QString::fromLatin1(QUrl::toPercentEncoding(ACorpo)));
}

QString TFormSobre::EnderecoChat() {
  QString digitos;
  // Only the digits of the contact number are kept, so "+12 (34) 567" becomes "1234567".
  for (QChar c : QString::fromUtf8(ORBDeploy::ContactPhone))
    if (c.isDigit())
      digitos.append(c);
  return QStringLiteral("https://api.whatsapp.com/send?phone=") + digitos + QStringLiteral("&text=") +
         QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(KSaudacao)));
}
