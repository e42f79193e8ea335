#pragma once
// TORBFMXMainLayout: the screen container. Creates each screen class once, moves the
// screen's main layout widget into a page of its own and switches pages; screens are kept
// for the whole run.
#include <QList>
#include <QStackedWidget>

class TFormBase;
struct QMetaObject;

struct TControleTela {
  TFormBase *Objeto = nullptr;
  QWidget *TabItem = nullptr;
  const QMetaObject *ClassType = nullptr;
};

class TORBFMXMainLayout : public QStackedWidget {
  Q_OBJECT
public:
  explicit TORBFMXMainLayout(QWidget *AParent = nullptr);
  ~TORBFMXMainLayout() override;

  // Shows the screen of that class, creating it on first use (its constructor must be
  // Q_INVOKABLE). Raises EORBError when the screen lacks the main layout widget.
  TFormBase *OpenForm(const QMetaObject &AClassType);
  template <class T> T *OpenForm() { return static_cast<T *>(OpenForm(T::staticMetaObject)); }
  bool FormIsInMemory(const QMetaObject &AClassType) const;
  // Every screen made so far, in creation order.
  QList<TFormBase *> Forms() const;
  TFormBase *GetFormInMemory(const QMetaObject &AClassType) const;
  // The page that holds that screen's content (null before the screen was made).
  QWidget *Pagina(const QMetaObject &AClassType) const;

  TFormBase *ActualForm() const { return FActualForm; }
  const QMetaObject *ActualClass() const { return FActualClass; }
  void SetActualForm(TFormBase *AForm) { FActualForm = AForm; }
  void SetActualClass(const QMetaObject *AClass) { FActualClass = AClass; }

  QString MainLayoutName() const { return FMainLayoutName; }
  void SetMainLayoutName(const QString &AName); // blank raises "Nome inválido!"

private:
  const TControleTela *Find(const QMetaObject &AClassType) const;

  QList<TControleTela> FLista;
  TFormBase *FActualForm = nullptr;
  const QMetaObject *FActualClass = nullptr;
  QString FMainLayoutName = QStringLiteral("layConteudo");
};
