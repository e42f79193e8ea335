// cloudsim: the local cloud's simulator. See docs/local-cloud.md.
#include "CloudSim.h"
#include "CloudSimOptions.h"

#include "ORBDeploy.h"

#include <QCoreApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>

namespace {
volatile std::sig_atomic_t GStop = 0;
}

int main(int argc, char **argv) {
  QCoreApplication App(argc, argv);
  TCloudSimOptions Options;
  QString Error;
  if (!ParseCloudSimOptions(App.arguments(), Options, Error)) {
    std::fprintf(stderr, "%s\n", qPrintable(Error));
    return 2;
  }
  if (Options.PrintCredentials) {
    // The three broker profiles, for the broker's password file.
    std::printf("%s %s\n%s %s\n%s %s\n", ORBDeploy::CloudUser, ORBDeploy::CloudPassword, ORBDeploy::LocalUser,
                ORBDeploy::LocalPassword, ORBDeploy::AltUser, ORBDeploy::AltPassword);
    return 0;
  }
  // SIGTERM from the scripts and fixtures ends the loop, so the broker sees a clean goodbye;
  // the handler only sets a flag, the loop polls it.
  std::signal(SIGTERM, [](int) { GStop = 1; });
  std::signal(SIGINT, [](int) { GStop = 1; });
  QTimer StopPoll;
  QObject::connect(&StopPoll, &QTimer::timeout, &App, [] {
    if (GStop)
      QCoreApplication::quit();
  });
  StopPoll.start(100);
  TCloudSim Sim(Options);
  if (!Sim.Start(Error)) {
    std::fprintf(stderr, "cloudsim: %s\n", qPrintable(Error));
    return 1;
  }
  return App.exec();
}
