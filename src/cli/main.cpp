// auralith-cli: the program's core from a terminal.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::fprintf(stderr, "usage: auralith-cli COMMANDE ...\n");
    return 2;
}
