// varnel-cli's usage text against each command's own parser: every option
// a command accepts (as its --help lists them) is named on its usage line.

#include "testsupport.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// The lines under "Commands:", keyed by their first word.
QMap<QString, QString> usageLines(const QString &usage)
{
    QMap<QString, QString> lines;
    bool inCommands = false;
    for (const QString &line : usage.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Commands:"))) {
            inCommands = true;
            continue;
        }
        if (inCommands && line.trimmed().isEmpty())
            break;
        if (inCommands)
            lines.insert(line.trimmed().section(QLatin1Char(' '), 0, 0), line.trimmed());
    }
    return lines;
}

// Each option of a --help text, its names as they are typed ("-o",
// "--output"), the help options aside.
QList<QStringList> helpOptions(const QString &help)
{
    static const QRegularExpression optionLine(QStringLiteral("^\\s+(-[^\\s,]+(?:,\\s*-[^\\s,]+)*)"));
    QList<QStringList> options;
    bool inOptions = false;
    for (const QString &line : help.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Options:"))) {
            inOptions = true;
            continue;
        }
        if (inOptions && !line.startsWith(QLatin1Char(' ')))
            break;
        const QRegularExpressionMatch match = optionLine.match(line);
        if (!inOptions || !match.hasMatch())
            continue;
        const QStringList names = match.captured(1).split(QRegularExpression(QStringLiteral(",\\s*")));
        // The parser's own help options, which the usage's last line names.
        if (!names.contains(QLatin1String("--help")) && !names.contains(QLatin1String("--help-all")))
            options.append(names);
    }
    return options;
}

} // namespace

class TestCliUsage : public QObject
{
    Q_OBJECT
private slots:
    void everyOptionNamed();
};

void TestCliUsage::everyOptionNamed()
{
    const CliRun usage = runCli({QStringLiteral("--help")});
    QCOMPARE(usage.exitCode, 0);
    const QMap<QString, QString> lines = usageLines(usage.out);
    QVERIFY2(lines.size() >= 3, qPrintable(usage.out));
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        const CliRun help = runCli({it.key(), QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        const QList<QStringList> options = helpOptions(help.out);
        QVERIFY2(options.size() >= 3, qPrintable(help.out));
        const QStringList words = it.value().split(QRegularExpression(QStringLiteral("[\\s\\[\\]]+")));
        for (const QStringList &names : options) {
            const bool named =
                std::any_of(names.begin(), names.end(), [&](const QString &n) { return words.contains(n); });
            QVERIFY2(named, qPrintable(QStringLiteral("%1 is missing from \"%2\"").arg(names.join(", "), it.value())));
        }
    }
}

QTEST_GUILESS_MAIN(TestCliUsage)
#include "tst_cliusage.moc"
