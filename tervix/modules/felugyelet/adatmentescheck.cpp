#include "tervix/modules/felugyelet/adatmentescheck.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "platform/sys/files.h"
#include "platform/sys/literal.h"

namespace {

constexpr int kMaxFindings = 11;

QString OsString(const AnsiString& s) { return QString::fromStdString(sys::ToOsPath(s)); }

}  // namespace

AnsiString DbCheckProgram() {
    return sys::JoinPath(sys::FromOsPath(QCoreApplication::applicationDirPath().toStdString()), "qzdbchk");
}

bool RunDbCheck(const AnsiString& program, const AnsiString& databasePath, const AnsiString& dataRoot,
                AnsiString& output) {
    QProcess p;
    QProcessEnvironment env;
    env.insert("CTBPATH", OsString(dataRoot));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(OsString(program), {"-a", OsString(databasePath)});
    if (!p.waitForStarted(-1)) {
        output = AnsiString(p.errorString().toLocal8Bit().constData());
        return false;
    }
    std::string bytes;
    while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
        if (p.bytesAvailable() == 0 && !p.waitForReadyRead(100) && p.state() == QProcess::NotRunning) break;
        QByteArray piece = p.readAll();
        bytes.append(piece.constData(), static_cast<size_t>(piece.size()));
    }
    p.waitForFinished(-1);
    QByteArray rest = p.readAll();
    bytes.append(rest.constData(), static_cast<size_t>(rest.size()));
    output = AnsiString(bytes.c_str());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

std::vector<AnsiString> DbCheckFindings(const AnsiString& output) {
    std::vector<AnsiString> lines;
    std::string text = output.c_str();
    size_t start = 0;
    int found = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() <= 3 || line[2] != '*') continue;
        if (found == kMaxFindings) {
            lines.push_back("és még további hibák is..."_a);
            break;
        }
        lines.push_back(AnsiString(line.c_str()));
        ++found;
    }
    return lines;
}
