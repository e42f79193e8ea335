/*
 * Keeps one entry per screen class in FLista, matched by metaobject pointer. On first use,
 * OpenForm creates the form through newInstance, moves its named content widget into a new page of
 * the stack and records the form, the page and the class. Later calls only switch the current page
 * and update ActualForm and ActualClass. The destructor frees the forms.
 */
#include "ORBFMXMainLayout.h"

#include "ORBErrors.h"
#include "UFormBase.h"

#include <QVBoxLayout>
#include <memory>

TORBFMXMainLayout::TORBFMXMainLayout(QWidget *AParent) : QStackedWidget(AParent) {}

TORBFMXMainLayout::~TORBFMXMainLayout() {
  // The forms are never shown and have no widget parent: free them while their content
  // (inside our pages) still exists.
  for (const TControleTela &c : std::as_const(FLista))
    delete c.Objeto;
}

const TControleTela *TORBFMXMainLayout::Find(const QMetaObject &AClassType) const {
  for (const TControleTela &c : FLista)
    if (c.ClassType == &AClassType)
      return &c;
  return nullptr;
}

bool TORBFMXMainLayout::FormIsInMemory(const QMetaObject &AClassType) const {
  return Find(AClassType) != nullptr;
}

QList<TFormBase *> TORBFMXMainLayout::Forms() const {
  QList<TFormBase *> r;
  for (const TControleTela &c : FLista)
    r.append(c.Objeto);
  return r;
}

TFormBase *TORBFMXMainLayout::GetFormInMemory(const QMetaObject &AClassType) const {
  const TControleTela *c = Find(AClassType);
  return c ? c->Objeto : nullptr;
}

QWidget *TORBFMXMainLayout::Pagina(const QMetaObject &AClassType) const {
  const TControleTela *c = Find(AClassType);
  return c ? c->TabItem : nullptr;
}

void TORBFMXMainLayout::SetMainLayoutName(const QString &AName) {
  // A name made only of spaces is rejected too, since it is trimmed first.
  if (AName.trimmed().isEmpty())
    throw EORBError(QStringLiteral("Nome inválido!"));
  FMainLayoutName = AName;
}

TFormBase *TORBFMXMainLayout::OpenForm(const QMetaObject &AClassType) {
  const TControleTela *c = Find(AClassType);
  if (!c) {
    // The unique_ptr frees the new object if either check below throws; it is released only after
    // the page was added.
    std::unique_ptr<QObject> obj(AClassType.newInstance());
    auto *form = qobject_cast<TFormBase *>(obj.get());
    if (!form)
      throw EORBError(QStringLiteral("Classe de tela inválida: ") + QLatin1String(AClassType.className()));
    // findChild searches all descendants by object name, so the content may be nested anywhere in
    // the form.
    auto *content = form->findChild<QWidget *>(FMainLayoutName);
    if (!content)
      throw EORBError(QStringLiteral("Formulário não contem um \"%1\"").arg(FMainLayoutName));
    auto *page = new QWidget;
    auto *lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(content); // reparents the content with its children
    content->show();
    addWidget(page);
    obj.release();
    FLista.append({form, page, &AClassType});
    // Taken after the append, since the list may move its elements when it grows.
    c = &FLista.last();
  }
  FActualForm = c->Objeto;
  FActualClass = c->ClassType;
  setCurrentWidget(c->TabItem);
  return FActualForm;
}
