// Checks the install and the Windows pieces with the tools that run on Linux:
// desktop-file-validate, x86_64-w64-mingw32-windres, xmllint and cmake.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtEndian>
#include <QtTest>

namespace {

// VARNEL_SOURCE_DIR must expand to a string literal. The two paths below are built from this one
// during static initialisation, so they have to stay after it.
const QString sourceDir = QStringLiteral(VARNEL_SOURCE_DIR);
const QString desktopEntry = sourceDir + QStringLiteral("/platform/linux/varnel.desktop");
const QString windowsDir = sourceDir + QStringLiteral("/platform/windows");

struct ToolRun
{
    bool started = false;
    // Stays -1 when the tool did not start, ran out of time or crashed, so a check for 0 accepts a
    // normal, successful exit and nothing else.
    int exitCode = -1;
    QByteArray output; // standard output and standard error together
};

// Runs a tool and blocks until it ends, waiting up to 10 seconds for the start and 120 seconds for
// the finish. Failures are reported through the result, so the calling test decides what they
// mean.
ToolRun runTool(const QString &program, const QStringList &arguments, const QString &workingDir = QString())
{
    ToolRun run;
    QProcess process;
    // Merging puts a tool's error messages into output, which the tests print on failure and in
    // some cases require to be empty.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return run;
    run.started = true;
    if (!process.waitForFinished(120000)) {
        // A tool that hangs is killed and waited for, so no running child is left when the
        // QProcess is destroyed. The caller sees started true, exitCode -1 and no output.
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.output = process.readAll();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// A file that cannot be opened gives an empty array, just like an empty file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The keys of the [Desktop Entry] group, values as written.
QMap<QString, QString> desktopKeys(const QByteArray &content)
{
    QMap<QString, QString> keys;
    bool inGroup = false;
    for (const QByteArray &rawLine : content.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header switches collection off again, so a Name or Exec in a later
            // group cannot replace the one from the main group.
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // The split is at the first equals sign, so "Exec=a b=c" gives the value "a b=c". A line
        // without one (-1) or with nothing before it (0) is dropped, and a repeated key keeps its
        // last value.
        const int equals = line.indexOf(QLatin1Char('='));
        if (inGroup && equals > 0)
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

// Does no bounds check: the caller must make sure that two bytes exist at this offset. The offset
// need not be aligned, and the result is the same on a big-endian host.
quint16 word(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

// As word(), but four bytes must exist at the offset.
quint32 dword(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// One resource of a compiled .res file.
struct Resource
{
    int type = -1; // numeric type; -1 for a named type
    int id = -1;   // numeric name; -1 for a string name
    QByteArray data;
};

// Reads a .res file: a sequence of DWORD-aligned entries, each a header
// (data size, header size, type, name, ...) followed by its data.
QList<Resource> parseRes(const QByteArray &res, bool *ok)
{
    // On an early return *ok is still false and the list holds just the entries read before the
    // bad one, so callers must check ok first.
    QList<Resource> resources;
    *ok = false;
    // A type or name field: 0xFFFF and a number, or a zero-ended UTF-16 string.
    const auto readOrdinal = [&res](qsizetype &at) {
        // The bytes FF FF 18 00 give 24, the manifest type, and move the position on by 4.
        if (at + 4 <= res.size() && word(res, at) == 0xFFFF) {
            const int value = word(res, at + 2);
            at += 4;
            return value;
        }
        // Skips a string two bytes at a time up to its zero, then steps over the zero as well.
        // "AB" takes 4 + 2 = 6 bytes.
        while (at + 2 <= res.size() && word(res, at) != 0)
            at += 2;
        at += 2;
        return -1;
    };
    qsizetype at = 0;
    while (at < res.size()) {
        if (at + 8 > res.size())
            return resources;
        const quint32 dataSize = dword(res, at);
        const quint32 headerSize = dword(res, at + 4);
        // 16 bytes is the smallest header that holds both sizes and a numeric type and name (4 + 4
        // + 4 + 4). Widening the sizes before adding keeps their sum from wrapping at 32 bits on a
        // 64-bit host.
        if (headerSize < 16 || at + qsizetype(headerSize) + qsizetype(dataSize) > res.size())
            return resources;
        qsizetype field = at + 8;
        Resource resource;
        // readOrdinal moves field past what it reads, so the type has to be read before the name.
        resource.type = readOrdinal(field);
        resource.id = readOrdinal(field);
        // The data is found through the header size, not through where field stopped, so the
        // header fields after the name need no parsing.
        resource.data = res.mid(int(at + headerSize), int(dataSize));
        // The leading empty entry only marks the file as 32-bit.
        if (dataSize > 0)
            resources.append(resource);
        // Rounds up to the next multiple of 4: a 32-byte header with 5 bytes of data at 0 ends at
        // 37, and the next entry starts at 40. With headers of at least 16 bytes the loop moves
        // forward on each pass, and a last entry without padding is still accepted.
        at = (at + headerSize + dataSize + 3) & ~qsizetype(3);
    }
    *ok = true;
    return resources;
}

// Widths of the images in an icon directory (the .ico header or a group icon
// resource); 0 in the byte means 256.
QList<int> iconWidths(const QByteArray &directory, int entrySize)
{
    // An empty list means a wrong header or a directory too short for its count.
    QList<int> widths;
    if (directory.size() < 6 || word(directory, 0) != 0 || word(directory, 2) != 1)
        return widths;
    const int count = word(directory, 4);
    // Bytes after the entries are allowed, since an .ico file carries its images there. Three
    // entries need 6 + 3 * 16 = 54 bytes in a file and 6 + 3 * 14 = 48 in a group resource.
    if (directory.size() < 6 + count * entrySize)
        return widths;
    for (int i = 0; i < count; ++i) {
        // Where char is signed, a width of 128 would come out as -128 without the cast to quint8.
        const int width = quint8(directory.at(6 + i * entrySize));
        widths.append(width == 0 ? 256 : width);
    }
    return widths;
}

constexpr int icoEntrySize = 16;   // ICONDIRENTRY: ends with the image's file offset
constexpr int groupEntrySize = 14; // GRPICONDIRENTRY: ends with an RT_ICON id
// These three are compared with Resource::type. A resource with a named type has -1 there and
// matches none of them.
constexpr int rtIcon = 3;
constexpr int rtGroupIcon = 14;
constexpr int rtManifest = 24;

// The shared libraries an ELF file names as needed, from `readelf -d`.
QStringList neededLibraries(const QByteArray &dynamicSection)
{
    // Takes the name between the brackets, so a line ending in "(NEEDED) Shared library:
    // [libQt5Core.so.5]" gives "libQt5Core.so.5". The wording in between does not matter.
    static const QRegularExpression needed(QStringLiteral("\\(NEEDED\\).*\\[([^\\]]+)\\]"));
    QStringList libraries;
    for (const QByteArray &line : dynamicSection.split('\n')) {
        const QRegularExpressionMatch match = needed.match(QString::fromLocal8Bit(line));
        if (match.hasMatch())
            libraries.append(match.captured(1));
    }
    return libraries;
}

// Gives the full path of a program found in PATH, or an empty string. It does not fail or skip by
// itself; the calling test has to do that.
QString requireTool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

} // namespace

// Qt Test calls initTestCase() first and then the test slots in the order declared, once per row
// where a _data slot exists. The tests pass nothing to one another: each reads the source tree or
// makes its own temporary directory. A test whose tool is absent is skipped, not failed.
class TestPackaging : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void desktopEntryValidates_data();
    void desktopEntryValidates();
    void desktopEntryKeys_data();
    void desktopEntryKeys();
    void linuxIcons_data();
    void linuxIcons();
    void windowsIconFile();
    void manifestWellFormed();
    void manifestRequests_data();
    void manifestRequests();
    void resourceScriptCompiles();
    void installGivesFiles();
    void widgetsOnlyWhereNeeded_data();
    void widgetsOnlyWhereNeeded();
};

void TestPackaging::initTestCase()
{
    // Moves Qt's writable standard locations to test directories, away from the user's own
    // settings and data. The search for tools in PATH is not affected.
    QStandardPaths::setTestModeEnabled(true);
}

void TestPackaging::desktopEntryValidates_data()
{
    // Each row replaces the text in "from" with "to" before validating; an empty "from" leaves the
    // entry as it is.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("valid");

    // The shipped entry, and broken copies that show the validator is strict.
    QTest::newRow("shipped entry") << QString() << QString() << true;
    // The newline is part of the match, so the whole line goes and no blank one is left behind.
    QTest::newRow("no type") << "Type=Application\n" << QString() << false;
    QTest::newRow("unknown field code") << "Exec=varnel %f"
                                        << "Exec=varnel %z" << false;
    // Puts an unregistered name ahead of the existing categories: "Categories=A;" becomes
    // "Categories=Bits;A;".
    QTest::newRow("unregistered category") << "Categories="
                                           << "Categories=Bits;" << false;
}

void TestPackaging::desktopEntryValidates()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, valid);

    const QString validator = requireTool("desktop-file-validate");
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (Debian package desktop-file-utils)");

    QByteArray content = readAll(desktopEntry);
    QVERIFY2(!content.isEmpty(), qPrintable(desktopEntry));
    if (!from.isEmpty()) {
        // If the entry changes and a row's text no longer occurs in it, the row fails here instead
        // of validating an unbroken copy.
        QVERIFY(content.contains(from.toUtf8()));
        content.replace(from.toUtf8(), to.toUtf8());
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The copy needs the .desktop ending, because the validator rejects other file names.
    const QString path = dir.filePath(QStringLiteral("varnel.desktop"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing writes out the buffered content before another process reads the file.
    file.close();

    const ToolRun run = runTool(validator, {path});
    QVERIFY(run.started);
    if (valid) {
        // Not even a hint: the validator prints nothing for a clean entry.
        QVERIFY2(run.exitCode == 0, run.output.constData());
        QVERIFY2(run.output.trimmed().isEmpty(), run.output.constData());
    } else {
        QVERIFY2(run.exitCode != 0, run.output.constData());
    }
}

void TestPackaging::desktopEntryKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("type") << "Type"
                          << "Application";
    QTest::newRow("name") << "Name"
                          << "Varnel";
    QTest::newRow("exec") << "Exec"
                          << "varnel %f";
    QTest::newRow("icon") << "Icon"
                          << "varnel";
    QTest::newRow("terminal") << "Terminal"
                              << "false";
    QTest::newRow("mime type") << "MimeType"
                               << "text/plain;";
}

void TestPackaging::desktopEntryKeys()
{
    QFETCH(QString, key);
    QFETCH(QString, value);

    const QMap<QString, QString> keys = desktopKeys(readAll(desktopEntry));
    // value() gives an empty string for a missing key, so presence is checked separately to get a
    // clearer failure.
    QVERIFY2(keys.contains(key), qPrintable(key));
    QCOMPARE(keys.value(key), value);
    // These two may be reworded freely, so they just have to be present and not empty.
    QVERIFY(!keys.value(QStringLiteral("Comment")).isEmpty());
    QVERIFY(!keys.value(QStringLiteral("Categories")).isEmpty());
}

void TestPackaging::linuxIcons_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("32") << 32;
    QTest::newRow("64") << 64;
    QTest::newRow("128") << 128;
}

void TestPackaging::linuxIcons()
{
    QFETCH(int, size);
    const QString path = sourceDir + QStringLiteral("/platform/linux/icons/varnel-%1.png").arg(size);
    const QImage image(path);
    // A null image covers both a missing file and one that cannot be decoded.
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), QSize(size, size));
}

void TestPackaging::windowsIconFile()
{
    const QByteArray ico = readAll(windowsDir + QStringLiteral("/varnel.ico"));
    const QList<int> widths = iconWidths(ico, icoEntrySize);
    // The set ignores the order of the images. The count after it catches a repeated size, which a
    // set would hide.
    QCOMPARE(QSet<int>(widths.cbegin(), widths.cend()), QSet<int>({128, 64, 32}));
    QCOMPARE(widths.size(), 3);
    // Every image lies inside the file.
    for (int i = 0; i < widths.size(); ++i) {
        // The second entry starts at 6 + 16 = 22, with its length at 30 and its file offset at 34.
        // iconWidths() has already checked that the entries fit in the file.
        const qsizetype entry = 6 + i * icoEntrySize;
        const quint32 length = dword(ico, entry + 8);
        const quint32 offset = dword(ico, entry + 12);
        QVERIFY(length > 0);
        QVERIFY(qsizetype(offset) + qsizetype(length) <= ico.size());
    }
}

void TestPackaging::manifestWellFormed()
{
    const QString manifest = windowsDir + QStringLiteral("/varnel.manifest");
    const QString xmllint = requireTool("xmllint");
    if (xmllint.isEmpty())
        QSKIP("xmllint is not installed (Debian package libxml2-utils)");
    // --noout stops xmllint from printing the document, so anything left in the output is a
    // complaint.
    const ToolRun run = runTool(xmllint, {QStringLiteral("--noout"), manifest});
    QVERIFY(run.started);
    QVERIFY2(run.exitCode == 0, run.output.constData());
    QVERIFY2(run.output.trimmed().isEmpty(), run.output.constData());
}

void TestPackaging::manifestRequests_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("value");

    QTest::newRow("execution level") << "requestedExecutionLevel"
                                     << "level"
                                     << "asInvoker";
    QTest::newRow("no UI access") << "requestedExecutionLevel"
                                  << "uiAccess"
                                  << "false";
    QTest::newRow("common controls") << "dependentAssembly/assemblyIdentity"
                                     << "name"
                                     << "Microsoft.Windows.Common-Controls";
    QTest::newRow("common controls 6") << "dependentAssembly/assemblyIdentity"
                                       << "version"
                                       << "6.0.0.0";
    QTest::newRow("common controls key") << "dependentAssembly/assemblyIdentity"
                                         << "publicKeyToken"
                                         << "6595b64144ccf1df";
}

void TestPackaging::manifestRequests()
{
    QFETCH(QString, element);
    QFETCH(QString, attribute);
    QFETCH(QString, value);

    // "parent/child" names a child directly inside the parent element.
    const QStringList path = element.split(QLatin1Char('/'));
    QXmlStreamReader xml(readAll(windowsDir + QStringLiteral("/varnel.manifest")));
    // The names of the elements around the current position, outermost first.
    QStringList open;
    QStringList found;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            open.append(xml.name().toString());
            // Compares the innermost open elements with the path. For
            // "dependentAssembly/assemblyIdentity" an assemblyIdentity directly under the root
            // does not match, because its parent differs.
            if (open.size() >= path.size() && open.mid(open.size() - path.size()) == path)
                found.append(xml.attributes().value(attribute).toString());
        } else if (xml.isEndElement()) {
            open.removeLast();
        }
    }
    // A parse error also ends the loop, so it has to be ruled out before the findings count.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Comparing whole lists requires exactly one matching element: none, or a second one, fails
    // even if the value is right. A missing attribute shows up as an empty string.
    QCOMPARE(found, QStringList{value});
}

void TestPackaging::resourceScriptCompiles()
{
    const QString windres = requireTool("x86_64-w64-mingw32-windres");
    if (windres.isEmpty())
        QSKIP("x86_64-w64-mingw32-windres is not installed (Debian package binutils-mingw-w64-x86-64)");
    // windres preprocesses with the MinGW compiler; the host's cpp does as
    // well when only the binutils are installed.
    QStringList preprocessor{QStringLiteral("--preprocessor=") + requireTool("x86_64-w64-mingw32-gcc"),
                             QStringLiteral("--preprocessor-arg=-E"), QStringLiteral("--preprocessor-arg=-xc")};
    // When the compiler is not found, requireTool() adds nothing after the equals sign, which is
    // what this detects.
    if (preprocessor.first().endsWith(QLatin1Char('='))) {
        const QString cpp = requireTool("cpp");
        if (cpp.isEmpty())
            QSKIP("no C preprocessor for windres (x86_64-w64-mingw32-gcc or cpp)");
        // Replaces the whole list, dropping -E and -xc as well: cpp preprocesses without being
        // told to.
        preprocessor = QStringList{QStringLiteral("--preprocessor=") + cpp};
    }
    // Added after the choice so that it reaches either preprocessor. Windows headers use
    // RC_INVOKED to hide C declarations that a resource compiler cannot read.
    preprocessor.append(QStringLiteral("--preprocessor-arg=-DRC_INVOKED"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString res = dir.filePath(QStringLiteral("varnel.res"));
    const QString coff = dir.filePath(QStringLiteral("varnel.o"));
    // The script is named without a path because both runs below use windowsDir as their working
    // directory.
    const QStringList common = preprocessor + QStringList{QStringLiteral("-i"), QStringLiteral("varnel.rc")};

    // The object file the MinGW linker takes.
    ToolRun run =
        runTool(windres, common + QStringList{QStringLiteral("-O"), QStringLiteral("coff"), QStringLiteral("-o"), coff},
                windowsDir);
    QVERIFY(run.started);
    QVERIFY2(run.exitCode == 0, run.output.constData());
    QVERIFY(QFileInfo(coff).size() > 0);

    // The same resources as a .res file, to read back what they hold.
    run = runTool(windres, common + QStringList{QStringLiteral("-O"), QStringLiteral("res"), QStringLiteral("-o"), res},
                  windowsDir);
    QVERIFY2(run.exitCode == 0, run.output.constData());
    bool ok = false;
    const QList<Resource> resources = parseRes(readAll(res), &ok);
    QVERIFY(ok);

    // Icons are keyed by id for the lookup from the group entries below. Groups and manifests are
    // kept as lists so that a surplus one shows in the count.
    QMap<int, QByteArray> icons;
    QList<Resource> groups;
    QList<Resource> manifests;
    for (const Resource &resource : resources) {
        if (resource.type == rtIcon)
            icons.insert(resource.id, resource.data);
        else if (resource.type == rtGroupIcon)
            groups.append(resource);
        else if (resource.type == rtManifest)
            manifests.append(resource);
    }

    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first().id, 1);
    const QByteArray group = groups.first().data;
    const QList<int> widths = iconWidths(group, groupEntrySize);
    // Group and .ico file must list the same widths in the same order, although their entries
    // differ in size.
    QCOMPARE(widths, iconWidths(readAll(windowsDir + QStringLiteral("/varnel.ico")), icoEntrySize));
    QCOMPARE(widths.size(), 3);
    for (int i = 0; i < widths.size(); ++i) {
        // The third entry starts at 6 + 2 * 14 = 34, with its image length at 42 and its two-byte
        // icon id at 46, ending at 48.
        const qsizetype entry = 6 + i * groupEntrySize;
        const int iconId = word(group, entry + 12);
        QVERIFY2(icons.contains(iconId), qPrintable(QString::number(iconId)));
        // The length noted in the group must equal the size of the icon resource it points to.
        QCOMPARE(quint32(icons.value(iconId).size()), dword(group, entry + 8));
    }

    // The loader reads the manifest with id 1 when the process starts.
    QCOMPARE(manifests.size(), 1);
    QCOMPARE(manifests.first().id, 1);
    QCOMPARE(manifests.first().data, readAll(windowsDir + QStringLiteral("/varnel.manifest")));
}

void TestPackaging::installGivesFiles()
{
    const QString cmake = QStringLiteral(VARNEL_CMAKE);
    if (!QFileInfo(cmake).isExecutable())
        QSKIP("cmake is not available");
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    // Installs from the existing build directory into a temporary prefix, which is removed when
    // the test returns.
    const ToolRun run = runTool(cmake, {QStringLiteral("--install"), QStringLiteral(VARNEL_BINARY_DIR),
                                        QStringLiteral("--prefix"), prefix.path()});
    QVERIFY(run.started);
    QVERIFY2(run.exitCode == 0, run.output.constData());

    const QDir root(prefix.path());
    const QFileInfo executable(root.filePath(QStringLiteral("bin/varnel")));
    QVERIFY(executable.isFile());
    QVERIFY(executable.isExecutable());

    const QString entry = root.filePath(QStringLiteral("share/applications/varnel.desktop"));
    QCOMPARE(readAll(entry), readAll(desktopEntry));
    // The entry starts the installed program by name and finds the icon by name.
    const QMap<QString, QString> keys = desktopKeys(readAll(entry));
    // Takes the part before the first space, so "varnel %f" gives "varnel".
    QCOMPARE(keys.value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0), executable.fileName());

    for (const int size : {32, 64, 128}) {
        // The first arg() fills both places of %1, giving "32x32", and the second puts in the icon
        // name from the installed entry.
        const QString icon = root.filePath(
            QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(keys.value(QStringLiteral("Icon"))));
        const QImage image(icon);
        QVERIFY2(!image.isNull(), qPrintable(icon));
        QCOMPARE(image.size(), QSize(size, size));
    }
}

void TestPackaging::widgetsOnlyWhereNeeded_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("widgets");

    // The window needs them, which shows the reading of the list works.
    QTest::newRow("varnel") << QStringLiteral(VARNEL_EXECUTABLE) << true;
    QTest::newRow("varnel-cli") << QStringLiteral(VARNEL_CLI) << false;
}

void TestPackaging::widgetsOnlyWhereNeeded()
{
    QFETCH(QString, program);
    QFETCH(bool, widgets);
    const QString readelf = requireTool("readelf");
    if (readelf.isEmpty())
        QSKIP("readelf (binutils) is not installed");
    // -d prints the dynamic section, which names the libraries the program itself links to, not
    // those that its libraries pull in.
    const ToolRun run = runTool(readelf, {QStringLiteral("-d"), program});
    QVERIFY(run.started);
    QVERIFY2(run.exitCode == 0, run.output.constData());
    const QStringList libraries = neededLibraries(run.output);
    // filter() matches part of a name, so the version suffix does not matter. Finding the core
    // library once proves that the list was read; with an empty list the check below would pass
    // for varnel-cli without showing anything.
    QVERIFY2(libraries.filter(QStringLiteral("libQt5Core")).size() == 1, qPrintable(libraries.join(QLatin1Char(' '))));
    // With widgets true the filtered list must not be empty, and with widgets false it must be.
    QVERIFY2(libraries.filter(QStringLiteral("libQt5Widgets")).isEmpty() != widgets,
             qPrintable(libraries.join(QLatin1Char(' '))));
}

// Runs with a QCoreApplication, so no display is needed; QImage works without a GUI application.
QTEST_GUILESS_MAIN(TestPackaging)
#include "tst_packaging.moc"
