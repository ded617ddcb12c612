#include "platform/child_processes.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <climits>
#include <unistd.h>

std::string programFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    std::string folder(path, (size_t)length);
    size_t slash = folder.rfind('/');
    return slash == std::string::npos ? "" : slash == 0 ? "/" : folder.substr(0, slash);
}

bool startDetachedProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingFolder) {
    // Only a whole path that can run: QProcess would look a bare name up on PATH.
    if (program.empty() || program[0] != '/' || access(program.c_str(), X_OK) != 0) return false;
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    return QProcess::startDetached(QString::fromStdString(program), list, QString::fromStdString(workingFolder));
}
