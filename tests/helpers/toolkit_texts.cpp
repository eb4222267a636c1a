// Starts the toolkit as the program does (RunMainBlock) and prints the file dialog's
// "Look in:" text as the toolkit then says it, for the test of its translations.
#include "platform/widgets/RunTime.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    return RunMainBlock(argc, argv, [] {
        std::printf("%s\n", QCoreApplication::translate("QFileDialog", "Look in:").toUtf8().constData());
    });
}
