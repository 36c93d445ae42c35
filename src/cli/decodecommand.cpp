/*
 * Streams a bit file through a chain of decode steps into standard output or a named file. The
 * options are checked before the output is opened, and the output is opened before decodeFile
 * starts, because the decoded words go straight to a DecodedWriter as they are produced. A failed
 * write, a failed open and bad options each end with their own message and exit code, while the
 * error count goes to standard error and keeps the decoded bits clean.
 */
#include "cli.h"
#include "clicommand.h"
#include "decodedwriter.h"
#include "filedecode.h"

#include <QCommandLineParser>
#include <QFile>

CliSyntax decodeSyntax()
{
    CliSyntax syntax;
    syntax.description = QStringLiteral("Decodes the bits of FILE with CHAIN, the steps joined by commas in the order "
                                        "they apply, and writes the decoded bits as 0 and 1 characters (or packed "
                                        "bytes, first bit most significant, with --bytes). Prints the number of "
                                        "decode errors to standard error. The steps:\n") +
                         decodeStepList();
    // The shared input option is taken by position, so reordering the list inputOptions() returns
    // changes which option this command accepts.
    syntax.options = {
        {QStringLiteral("chain"), QStringLiteral("The decode steps, e.g. manchester-ieee,uart:8n1."),
         QStringLiteral("CHAIN")},
        inputOptions().at(2),
        {{QStringLiteral("o"), QStringLiteral("output")},
         QStringLiteral("Write to OUT instead of standard output."),
         QStringLiteral("OUT")},
        {QStringLiteral("bytes"), QStringLiteral("Write packed bytes instead of 0 and 1 characters.")},
    };
    syntax.required = QStringList{QStringLiteral("chain")};
    syntax.arguments = {{QStringLiteral("FILE"), QStringLiteral("The bit file to read.")}};
    return syntax;
}

int runDecode(const QStringList &arguments, CliStreams streams)
{
    QCommandLineParser parser;
    const CliSyntax syntax = decodeSyntax();
    // A negative result means the command should go on; zero or more is the exit code to return at
    // once.
    if (const int exit = parseCommand(parser, QStringLiteral("decode"), syntax, arguments, streams); exit >= 0)
        return exit;
    const QStringList files = parser.positionalArguments();
    if (!requiredOptionsGiven(parser, QStringLiteral("decode"), syntax, streams.err))
        return CliUsageError;
    DecodeChain chain;
    InputMode mode = InputMode::Text;
    if (!readDecodeOption(parser, QStringLiteral("chain"), chain, streams.err) ||
        !readInputMode(parser, mode, streams.err))
        return CliUsageError;

    QFile output;
    const QString outputPath = parser.value(QStringLiteral("output"));
    // Text waiting in the stream must leave first, since the QFile below writes to the same stdout
    // through its own buffer and could overtake it.
    streams.out.flush();
    const bool opened = outputPath.isEmpty() ? output.open(stdout, QIODevice::WriteOnly)
                                             : (output.setFileName(outputPath), output.open(QIODevice::WriteOnly));
    if (!opened) {
        streams.err << "varnel-cli: cannot write " << (outputPath.isEmpty() ? QStringLiteral("-") : outputPath) << "\n";
        return CliFileError;
    }
    DecodedWriter writer(output, parser.isSet(QStringLiteral("bytes")));
    const FileDecode decoded = decodeFile(files.first(), mode, chain, [&writer](const quint64 *words, qint64 count) {
        return writer.write(words, count);
    });
    if (!decoded.opened) {
        streams.err << "varnel-cli: cannot read " << files.first() << "\n";
        return CliFileError;
    }
    // The order matters: finish() hands the writer's last partial byte and buffered data to the
    // file, and only then can flush() report whether they were written.
    if (!writer.finish() || decoded.stopped || !output.flush()) {
        streams.err << "varnel-cli: cannot write " << (outputPath.isEmpty() ? QStringLiteral("-") : outputPath) << "\n";
        return CliFileError;
    }
    // Decode errors are reported but do not change the exit code.
    streams.err << "decode errors: " << decoded.errors << "\n";
    return CliSuccess;
}
