/*
 * Records a maintenance job for one machine over four pages kept in a stack: general data,
 * comments, photos and the conclusion. Each page's step bar calls Passo, which maps the tapped
 * target to another page, to the submission or to leaving the screen. PrepararTela resets the
 * entries and fills the type and maintainer lists from a machine. Photos come from the file
 * picker, drag and drop or the camera. Each one is scaled and stored in one of three slots as its
 * PNG reads back. Submission snapshots the entries with Instantaneo and hands them to
 * TManutencaoEnvio, whose Status, Progresso and Concluido signals drive the conclusion page. While
 * Enviando() is true, the steps that change entries or photos do nothing.
 */
#include "UFormMaquinaManutencao.h"

#include "IORBNavegacao.h"
#include "ORBFMXDialog.h"
#include "ORBPassos.h"
#include "UClasseMaquina.h"
#include "UDM.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimeEdit>
#include <QUrl>

namespace {

// Dialogs go to the navigation's popup owner when there is one, and otherwise to the given widget.
QWidget *DonoDialogos(QWidget *AFallback) {
  return ORBNavegacao() ? ORBNavegacao()->DonoPopups() : AFallback;
}

// CR as the job writes it between a step and its error: a line break on the screen.
QString Linhas(QString ATexto) {
  // CRLF is replaced first, so each pair becomes one line break instead of two.
  ATexto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  ATexto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return ATexto;
}
} // namespace

TFormMaquinaManutencao::TFormMaquinaManutencao(QWidget *AParent) : TFormBase(AParent) {
  setObjectName(QStringLiteral("FormMaquinaManutencao"));
  CriarComponentes();
  // The job object is created only after CriarComponentes. Each of its signals reaches the page
  // through ORBProtegido.
  FEnvio = new TManutencaoEnvio(DataModulePrincipal, this);
  connect(FEnvio, &TManutencaoEnvio::Status, this,
          [this](const QString &t) { ORBProtegido("Status", [&] { JobStatus(t); }); });
  connect(FEnvio, &TManutencaoEnvio::Progresso, this,
          [this](int v, int m) { ORBProtegido("Progresso", [&] { JobProgresso(v, m); }); });
  connect(FEnvio, &TManutencaoEnvio::Concluido, this,
          [this](bool ok, const QString &e) { ORBProtegido("Concluido", [&] { JobConcluido(ok, e); }); });
  // The connection is made only if a data module exists when the screen is built.
  if (DataModulePrincipal)
    connect(DataModulePrincipal, &TDataModulePrincipal::ManutencaoAtualizada, this, [this](const QString &s) {
      ORBProtegido("ManutencaoAtualizada", [&] { ManutencaoAtualizada(s); });
    });
  // Bar i sends page TTab(i), so the order of Passos must follow the order of TTab.
  for (int i = 0; i < 4; ++i)
    connect(Passos[size_t(i)], &TORBPassos::Tocado, this,
            [this, i](TORBPassos::TAlvo a) { ORBProtegido("Passo", [&] { Passo(TTab(i), a); }); });
  connect(btnTirarFoto, &TORBRect::clicked, this,
          [this] { ORBProtegido("btnTirarFoto", [&] { btnTirarFotoClick(); }); });
  connect(imgAviso, &TORBRect::clicked, this, [this] { ORBProtegido("imgAviso", [&] { imgAvisoClick(); }); });
  // SeletorFotos is a member that btnTirarFotoClick calls, so the picker can be replaced. It
  // returns the chosen paths, or an empty list when cancelled.
  SeletorFotos = [](QWidget *AParent) {
    // The pictures folder where there is one (a missing folder would be offered as a name).
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!QDir(pasta).exists())
      pasta = QDir::homePath();
    return QFileDialog::getOpenFileNames(AParent, tr("Choose photos"), pasta,
                                         tr("Pictures (*.png *.jpg *.jpeg)"));
  };
  AplicarCores(false);
  imgAviso->hide();
  retranslateUi();
  IrParaTab(TTab::Geral);
}

void TFormMaquinaManutencao::retranslateUi() {
  // QT_TR_NOOP only marks the texts for translation. tr translates them at run time, so a change
  // of language takes effect here.
  const char *rotulos[4] = {QT_TR_NOOP("Maintenance type"), QT_TR_NOOP("Start"), QT_TR_NOOP("Finish"),
                            QT_TR_NOOP("Maintainer")};
  for (int i = 0; i < 4; ++i)
    FRotulos[i]->setText(tr(rotulos[i]));
  // The first three bars use fixed texts. Only the conclusion bar's third text is translated.
  for (int i = 0; i < 3; ++i)
    Passos[size_t(i)]->SetTextos(QStringLiteral("INFO"), QStringLiteral("OBS"), QStringLiteral("FOTO"));
  Passos[int(TTab::Conclusao)]->SetTextos(QStringLiteral("INFO"), QStringLiteral("OBS"), tr("PHOTO"));
  for (QDateEdit *d : {DateEditInicio, DateEditTermino})
    d->setDisplayFormat(tr("MM/dd/yyyy"));
  MemoManutencaoObs->setPlaceholderText(
      tr("What was done, parts replaced, anything worth knowing next time."));
  lblFotosDica->setText(tr("Add up to 3 photos with the camera button above, or drop pictures here."));
  lblAviso->setText(tr("Click on image to return!"));
  // The indicator text is reset only when no job is running and no outcome is shown, so a change
  // of language keeps a job's status or result.
  if (!Enviando() && imgAviso->isHidden())
    txtIndicador->setText(tr("Sending ..."));
  AtualizarCabecalho();
}

// ---- pages and header --------------------------------------------------------------------

TFormMaquinaManutencao::TTab TFormMaquinaManutencao::TabAtual() const {
  // This relies on each page's index in the stack being equal to its TTab value.
  return TTab(TabControlManutencao->currentIndex());
}

void TFormMaquinaManutencao::IrParaTab(TTab ATab) {
  TabControlManutencao->setCurrentIndex(int(ATab));
  AtualizarCabecalho();
}

void TFormMaquinaManutencao::AtualizarCabecalho() {
  switch (TabAtual()) {
  case TTab::Geral:
    lblTitulo->setText(tr("Informations"));
    lblSubTitulo->setText(tr("Who and when did the maintenance?"));
    break;
  case TTab::Obs:
    lblTitulo->setText(tr("Comments"));
    lblSubTitulo->setText(tr("Any more information?"));
    break;
  case TTab::Fotos:
    lblTitulo->setText(tr("Photos"));
    lblSubTitulo->setText(tr("Take up to 3 photos to register!"));
    break;
  case TTab::Conclusao:
    lblTitulo->setText(tr("Submitted Data"));
    lblSubTitulo->setText(tr("Wait while we record everything!"));
    break;
  }
  // The camera button is shown only on the photos page.
  btnTirarFoto->setVisible(TabAtual() == TTab::Fotos);
}

// Example: on the photos page, Avancar submits instead of moving. On the general page, Voltar
// leaves for the dashboard. Targets a page does not list do nothing.
void TFormMaquinaManutencao::Passo(TTab ATab, int AAlvo) {
  using P = TORBPassos;
  switch (ATab) {
  case TTab::Geral:
    if (AAlvo == P::Avancar || AAlvo == P::Obs)
      IrParaTab(TTab::Obs);
    else if (AAlvo == P::Foto)
      IrParaTab(TTab::Fotos);
    else if (AAlvo == P::Voltar)
      emit VoltarParaDashboard();
    break;
  case TTab::Obs:
    if (AAlvo == P::Avancar || AAlvo == P::Foto)
      IrParaTab(TTab::Fotos);
    else if (AAlvo == P::Info || AAlvo == P::Voltar)
      IrParaTab(TTab::Geral);
    break;
  case TTab::Fotos:
    if (AAlvo == P::Obs || AAlvo == P::Voltar)
      IrParaTab(TTab::Obs);
    else if (AAlvo == P::Info)
      IrParaTab(TTab::Geral);
    else if (AAlvo == P::Avancar)
      btnManutencaoConcluirClick();
    break;
  case TTab::Conclusao:
    if (Enviando()) // the bar is locked; a tap that slipped through changes nothing
      break;
    if (AAlvo == P::Obs || AAlvo == P::Voltar)
      IrParaTab(TTab::Obs);
    else if (AAlvo == P::Info)
      IrParaTab(TTab::Geral);
    break;
  }
}

// AHandled is always set, so the back button never acts beyond this screen. On the conclusion page
// it does nothing.
void TFormMaquinaManutencao::DoOnBackButton(bool &AHandled) {
  AHandled = true;
  ORBProtegido("DoOnBackButton", [&] {
    switch (TabAtual()) {
    case TTab::Geral: emit VoltarParaDashboard(); break;
    case TTab::Obs: IrParaTab(TTab::Geral); break;
    case TTab::Fotos: IrParaTab(TTab::Obs); break;
    case TTab::Conclusao: break;
    }
  });
}

// ---- preparing -------------------------------------------------------------------------

void TFormMaquinaManutencao::PrepararTela(TMaquina *AMaquina, int AManutIndex) {
  // Colours follow the navigation's scheme each time the screen is prepared. With no navigation,
  // the light scheme is used.
  AplicarCores(ORBNavegacao() && ORBNavegacao()->Escuro());
  if (Enviando()) {
    // The running job's page stays until it ends: its texts and result belong to the user.
    IrParaTab(TTab::Conclusao);
    return;
  }
  // FEnvio is told to forget the previous job, so a screen prepared anew starts a new maintenance.
  FEnvio->Esquecer(); // a screen prepared anew is a new maintenance
  FSerial = AMaquina ? AMaquina->Serial() : QString();
  FManutIndex = AManutIndex;
  imgAviso->hide();
  pbEnvio->setRange(0, TManutencaoEnvio::ProgressoMaximo);
  pbEnvio->setValue(0);
  txtIndicador->setText(tr("Sending ..."));
  for (TORBFotoSlot *f : Fotos)
    f->SetFoto(QImage());
  AtualizarDicaFotos();
  MemoManutencaoObs->clear();
  // With no machine, both lists are empty and nothing is selected.
  PreencherItens(AMaquina ? AMaquina->ManutProgramada() : QList<TManutencaoProgramada>(), AManutIndex);
  PreencherManutentores(AMaquina ? AMaquina->Manutentores() : QList<TMaquinaManutentor>());
  // Opened before the maintainers arrived (or their request was lost): ask again; the
  // reply fills the empty list.
  if (AMaquina && AMaquina->Manutentores().isEmpty() && DataModulePrincipal)
    DataModulePrincipal->MaquinaSolicitarManutentores(FSerial);
  const QDateTime agora = QDateTime::currentDateTime();
  // To the minute: the entries show no seconds, so none may be recorded unseen.
  const QTime hora(agora.time().hour(), agora.time().minute());
  DateEditInicio->setDate(agora.date());
  DateEditTermino->setDate(agora.date());
  TimeEditInicio->setTime(hora);
  TimeEditTermino->setTime(hora);
  // The conclusion bar is unlocked, because no job runs at this point.
  Travar(false);
  IrParaTab(TTab::Geral);
}

void TFormMaquinaManutencao::PreencherItens(const QList<TManutencaoProgramada> &AItens, int AIndice) {
  FItens = AItens;
  cbbTipoManutencao->clear();
  for (qsizetype i = 0; i < FItens.size(); ++i)
    cbbTipoManutencao->addItem(FItens[i].Titulo(), int(i));
  // An index outside the list leaves no type chosen.
  cbbTipoManutencao->setCurrentIndex(AIndice >= 0 && AIndice < FItens.size() ? AIndice : -1);
}

void TFormMaquinaManutencao::PreencherManutentores(const QList<TMaquinaManutentor> &AManutentores) {
  FManutentores = AManutentores;
  cbbManutentor->clear();
  for (qsizetype i = 0; i < FManutentores.size(); ++i)
    cbbManutentor->addItem(FManutentores[i].NomeExibicao(), int(i));
  // The first maintainer is chosen when there is any.
  cbbManutentor->setCurrentIndex(FManutentores.isEmpty() ? -1 : 0);
}

// A list that arrives while the screen is open fills a choice that is still empty; a choice
// the user has is never replaced under them.
void TFormMaquinaManutencao::ManutencaoAtualizada(const QString &ASerial) {
  // Replies for another machine, for an empty serial or during a send change nothing.
  if (ASerial != FSerial || FSerial.isEmpty() || Enviando() || !DataModulePrincipal)
    return;
  const TMaquina *m = DataModulePrincipal->FindMachineBySerial(ASerial);
  if (!m)
    return;
  if (FItens.isEmpty() && !m->ManutProgramada().isEmpty())
    PreencherItens(m->ManutProgramada(), FManutIndex);
  if (FManutentores.isEmpty() && !m->Manutentores().isEmpty())
    PreencherManutentores(m->Manutentores());
}

// ---- photos ------------------------------------------------------------------------------

bool TFormMaquinaManutencao::AdicionarFoto(const QImage &AFoto) {
  if (AFoto.isNull() || Enviando()) // the job sends what was there when it started
    return false;
  TORBFotoSlot *livre = nullptr;
  // The first slot whose Tag is 0 is used, so photos fill the slots in order.
  for (TORBFotoSlot *f : Fotos)
    if (!livre && f->Tag() == 0)
      livre = f;
  if (!livre)
    return false;
  QImage foto = AFoto;
  // Anything larger than FotoMaxima on either side is scaled down to fit that square, keeping its
  // proportions. Example: with FotoMaxima 1000, a 4000x3000 photo becomes 1000x750.
  if (foto.width() > FotoMaxima || foto.height() > FotoMaxima)
    foto = foto.scaled(FotoMaxima, FotoMaxima, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  // Kept as its PNG reads back: the slot shows exactly what will be sent.
  QByteArray png;
  QBuffer b(&png);
  b.open(QIODevice::WriteOnly);
  // If the PNG cannot be written, the photo is refused and the slot stays free.
  if (!foto.save(&b, "PNG"))
    return false;
  livre->SetFoto(QImage::fromData(png, "PNG"));
  AtualizarDicaFotos();
  return true;
}

int TFormMaquinaManutencao::AdicionarArquivos(const QStringList &AArquivos) {
  int postas = 0;
  QStringList recusados;
  for (const QString &arquivo : AArquivos) {
    // The loop stops once all three slots are taken, so the remaining files are neither read nor
    // reported.
    if (Fotos[2]->Tag() && Fotos[1]->Tag() && Fotos[0]->Tag())
      break; // every slot is full: the rest are ignored
    QImageReader r(arquivo);
    r.setAutoTransform(true); // a phone's photo stands as it was taken
    const QByteArray formato = r.format();
    QImage imagem;
    // Only PNG and JPEG are decoded. Any other format leaves the image null, and the file is
    // reported as refused.
    if (formato == "png" || formato == "jpeg") {
      // Decoded at the slot's size where the format can: a big photo costs no full decode.
      const QSize tamanho = r.size();
      // A size the reader cannot tell is invalid, and then the image is decoded at full size and
      // scaled later by AdicionarFoto.
      if (tamanho.isValid() && (tamanho.width() > FotoMaxima || tamanho.height() > FotoMaxima))
        r.setScaledSize(tamanho.scaled(FotoMaxima, FotoMaxima, Qt::KeepAspectRatio));
      imagem = r.read();
    }
    if (imagem.isNull() || !AdicionarFoto(imagem))
      recusados << QFileInfo(arquivo).fileName();
    else
      ++postas;
  }
  if (!recusados.isEmpty())
    ShowWarning(DonoDialogos(layPrincipal),
                tr("Not a PNG or JPEG picture: %1").arg(recusados.join(QStringLiteral(", "))));
  // The count covers only the files that were placed, not the refused ones.
  return postas;
}

void TFormMaquinaManutencao::ExcluirFoto(int ASlot) {
  // Only slots 0 to 2 exist. Slots cannot be cleared while a job runs.
  if (ASlot < 0 || ASlot > 2 || Enviando())
    return;
  Fotos[size_t(ASlot)]->SetFoto(QImage());
  AtualizarDicaFotos();
}

void TFormMaquinaManutencao::AtualizarDicaFotos() {
  bool vazio = true;
  for (TORBFotoSlot *f : Fotos)
    vazio = vazio && f->Tag() == 0;
  lblFotosDica->setVisible(vazio);
  // The hint and the grid swap places: the hint shows only when all three slots are empty.
  gridFotos->setVisible(!vazio); // the hint takes the empty grid's place
}

void TFormMaquinaManutencao::btnTirarFotoClick() {
  if (!SeletorFotos || Enviando())
    return;
  // The picker is modal, and a cancelled picker returns no files.
  const QStringList arquivos = SeletorFotos(this);
  if (!arquivos.isEmpty())
    AdicionarArquivos(arquivos);
}

void TFormMaquinaManutencao::TakePhotoFromCameraActionDidFinishTaking(const QImage &AImagem) {
  AdicionarFoto(AImagem);
}

// A drag is accepted if it carries image data or at least one local file. Whether a file is a
// picture is checked only on drop.
bool TFormMaquinaManutencao::AceitaArrasto(const QMimeData *AMime) {
  if (!AMime)
    return false;
  if (AMime->hasImage())
    return true;
  for (const QUrl &u : AMime->urls())
    if (u.isLocalFile())
      return true;
  return false;
}

void TFormMaquinaManutencao::Soltar(const QMimeData *AMime) {
  QStringList arquivos;
  for (const QUrl &u : AMime->urls())
    if (u.isLocalFile())
      arquivos << u.toLocalFile();
  // Local files take precedence. Image data is used only when the drop carries no local file.
  if (!arquivos.isEmpty())
    AdicionarArquivos(arquivos);
  else if (AMime->hasImage())
    AdicionarFoto(qvariant_cast<QImage>(AMime->imageData()));
}

bool TFormMaquinaManutencao::eventFilter(QObject *AWatched, QEvent *AEvent) {
  // Only the photos page is handled here. Events for any other object go to the base class.
  if (AWatched != TabItemManutencaoFotos)
    return TFormBase::eventFilter(AWatched, AEvent);
  bool tratado = false;
  ORBProtegido("Soltar", [&] {
    switch (AEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so both event types can be handled through
      // this cast.
      auto *e = static_cast<QDragMoveEvent *>(AEvent);
      if (!Enviando() && AceitaArrasto(e->mimeData())) {
        e->acceptProposedAction();
        tratado = true;
      }
      break;
    }
    case QEvent::Drop: {
      auto *e = static_cast<QDropEvent *>(AEvent);
      if (!Enviando() && AceitaArrasto(e->mimeData())) {
        e->acceptProposedAction();
        Soltar(e->mimeData());
        tratado = true;
      }
      break;
    }
    default: break;
    }
  });
  // An event that was not accepted continues to the base class's filter.
  return tratado || TFormBase::eventFilter(AWatched, AEvent);
}

// ---- submission --------------------------------------------------------------------------

TManutencaoEnvioDados TFormMaquinaManutencao::Instantaneo() const {
  TManutencaoEnvioDados d;
  d.Serial = FSerial;
  // With nothing chosen, currentData is invalid and the index becomes -1, so no type is set.
  const int item = cbbTipoManutencao->currentData().isValid() ? cbbTipoManutencao->currentData().toInt() : -1;
  if (item >= 0 && item < FItens.size())
    d.Manutencao = FItens[item];
  const int pessoa = cbbManutentor->currentData().isValid() ? cbbManutentor->currentData().toInt() : -1;
  if (pessoa >= 0 && pessoa < FManutentores.size())
    d.Manutentor = FManutentores[pessoa];
  // Each moment combines its date entry with its time entry.
  d.Inicio = QDateTime(DateEditInicio->date(), TimeEditInicio->time());
  d.Fim = QDateTime(DateEditTermino->date(), TimeEditTermino->time());
  d.Obs = MemoManutencaoObs->toPlainText();
  for (size_t i = 0; i < Fotos.size(); ++i)
    d.Fotos[i] = Fotos[i]->Foto();
  return d;
}

void TFormMaquinaManutencao::btnManutencaoConcluirClick() {
  const TManutencaoEnvioDados d = Instantaneo();
  // Iniciar either starts the job or returns a refusal. An empty message means the job has
  // started.
  const TManutencaoEnvio::TRecusa recusa = FEnvio->Iniciar(d);
  if (!recusa.Mensagem.isEmpty()) {
    // The entry to mend is shown and focused, with the reason.
    QWidget *campo = nullptr;
    switch (recusa.Campo) {
    case TManutencaoEnvio::TCampo::Manutencao: campo = cbbTipoManutencao; break;
    case TManutencaoEnvio::TCampo::Manutentor: campo = cbbManutentor; break;
    // Every date refusal focuses the end date.
    case TManutencaoEnvio::TCampo::Datas: campo = DateEditTermino; break;
    default: break;
    }
    if (campo) {
      IrParaTab(TTab::Geral);
      campo->setFocus(Qt::OtherFocusReason);
    }
    ShowWarning(DonoDialogos(layPrincipal), recusa.Mensagem);
    return;
  }
  // The serial is kept apart from FSerial, so tapping the outcome opens the machine this job was
  // for.
  FSerialEnvio = d.Serial;
  imgAviso->hide();
  txtIndicador->setText(tr("Sending ..."));
  pbEnvio->setRange(0, TManutencaoEnvio::ProgressoMaximo);
  pbEnvio->setValue(0);
  Travar(true);
  IrParaTab(TTab::Conclusao);
}

// While the job runs nothing the user entered can change: the conclusion page's bar is the
// only way to the other pages, and nothing leaves the page but the drawer (the job goes on;
// opening the screen again comes back to this page). The pages themselves are not disabled:
// re-styling every entry twice per job cost the GUI thread tens of milliseconds.
void TFormMaquinaManutencao::Travar(bool AEnviando) {
  // Only the conclusion page's bar is locked. The other pages stay enabled, but their bars cannot
  // be reached.
  Passos[int(TTab::Conclusao)]->SetTravado(AEnviando);
}

void TFormMaquinaManutencao::JobStatus(const QString &ATexto) {
  txtIndicador->setText(Linhas(ATexto));
}

void TFormMaquinaManutencao::JobProgresso(int AValor, int AMaximo) {
  // The range is set again on each report, so the job decides the maximum.
  pbEnvio->setRange(0, AMaximo);
  pbEnvio->setValue(AValor);
}

void TFormMaquinaManutencao::JobConcluido(bool ASucesso, const QString &AErro) {
  // The pixmap is scaled to the label's size in device pixels and tagged with the same ratio, so
  // it stays sharp on high-density screens.
  const qreal dpr = devicePixelRatioF();
  QPixmap p = QPixmap::fromImage(ASucesso ? imgConcluido : imgErro)
                  .scaled(lblAvisoImagem->size() * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  p.setDevicePixelRatio(dpr);
  lblAvisoImagem->setPixmap(p);
  lblAvisoImagem->setProperty("sucesso", ASucesso);
  // The outcome stays in words too: the last step's text may not be the failure's. A job
  // whose entry the cloud holds is recorded, with the photos it could not store counted.
  const int perdidas = FEnvio->FotosNaoGravadas();
  // Example: a successful job that lost 2 photos shows "Maintenance recorded, 2 photos not
  // stored!", followed by the error on a new line when there is one.
  if (!ASucesso)
    txtIndicador->setText(Linhas(AErro));
  else if (perdidas <= 0)
    txtIndicador->setText(tr("Maintenance recorded!"));
  else
    txtIndicador->setText((perdidas == 1 ? tr("Maintenance recorded, 1 photo not stored!")
                                         : tr("Maintenance recorded, %1 photos not stored!").arg(perdidas)) +
                          (AErro.isEmpty() ? QString() : QLatin1Char('\n') + Linhas(AErro)));
  // Showing imgAviso also keeps retranslateUi from overwriting the outcome text.
  imgAviso->show();
  Travar(false);
}

void TFormMaquinaManutencao::imgAvisoClick() {
  // The tap acts only once the job has ended, and it opens the machine the job was sent for.
  if (!Enviando())
    emit AbrirMaquina(FSerialEnvio);
}
