#pragma once
// Shared pieces of the window tests (header only: layer-1 suites do not link the widgets).
#include "ORBFMXDialog.h"
#include "UFormPrincipal.h"

#include <QSettings>

// Dialogs of AOwner that still show their card, oldest first.
inline QList<TORBFMXDialog *> ORBDialogosAbertos(QWidget *AOwner) {
  QList<TORBFMXDialog *> r;
  for (QObject *o : ORBOpenPopups(AOwner))
    if (auto *d = qobject_cast<TORBFMXDialog *>(o); d && d->IsShowMsg())
      r.append(d);
  return r;
}

// The main window on a settings file at AIni that starts it in the given scheme, shown.
inline TFormPrincipal *ORBNovaJanela(const QString &AIni, bool AEscuro) {
  QSettings ini(AIni, QSettings::IniFormat);
  ini.setValue(QStringLiteral("Settings/Theme"), AEscuro ? QStringLiteral("True") : QStringLiteral("False"));
  ini.sync();
  auto *janela = new TFormPrincipal(AIni);
  janela->show();
  return janela;
}
