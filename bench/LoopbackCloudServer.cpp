// The cloud service's stand-in as a program of its own, for the scripts that
// run the whole of Orvel signed in: serves the loopback cloud on 127.0.0.1,
// prints its address on the first line of its output and runs until it is
// ended. Orvel reaches it through ORVEL_BASE_API_URL and ORVEL_CONTENT_HOST.
#include "bench/LoopbackCloud.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    orvel::bench::LoopbackCloudThread server;
    std::printf("%s\n", qPrintable(server.baseURL()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
