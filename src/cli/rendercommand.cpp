/*
 * Draws the samples of a file as a PNG, with rows of a fixed period or rows that start at the
 * matches of a pattern. The options are checked first, then the input is decoded and loaded, and a
 * WholeRaster is set up over the loaded samples. If rows start at matches, a search of the same
 * range supplies them before the picture's size is computed. That size is checked against the
 * export limit before anything is written.
 */
#include "rendercommand.h"
#include "cli.h"
#include "matchrows.h"
#include "palette.h"
#include "patternsearch.h"
#include "rasterexport.h"
#include "sampleload.h"
#include "viewgeometry.h"
#include "wholeraster.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <vector>

namespace {

// Holds the checked options of one render. An empty rowsAt selects rows of `period` samples;
// otherwise errors and widthLimit apply as well.
struct RenderOptions
{
    double period = 0;
    int pointSize = 5;
    // A negative count means that no limit was given; a typed value must be at least 1.
    qint64 rows = -1;
    Palette palette = Palette::HueWheel;
    QString output;
    // Rows at the matches of this pattern instead of every period samples, when not empty.
    QByteArray rowsAt;
    int errors = 0;
    qint64 widthLimit = 4096;
};

bool readRenderOptions(const QCommandLineParser &parser, RenderOptions &options, QTextStream &err)
{
    const bool rowsAtMatches = parser.isSet(QStringLiteral("rows-at"));
    // The syntax can only list options that are required on their own, so the choice of exactly
    // one of --period and --rows-at is checked by hand here and below.
    if (!rowsAtMatches && !parser.isSet(QStringLiteral("period"))) {
        err << "varnel-cli: render needs --period P\n";
        return false;
    }
    if (rowsAtMatches && parser.isSet(QStringLiteral("period"))) {
        err << "varnel-cli: render takes --period or --rows-at, not both\n";
        return false;
    }
    if (!requiredOptionsGiven(parser, QStringLiteral("render"), renderSyntax(), err))
        return false;
    bool ok = false;
    if (rowsAtMatches) {
        const ParsedPattern pattern = parsePattern(parser.value(QStringLiteral("rows-at")));
        // Both a parse error and a pattern without bits are refused: an empty rowsAt would later
        // be taken as rows of a fixed period.
        if (!pattern.error.isEmpty() || pattern.bits.isEmpty()) {
            err << "varnel-cli: --rows-at takes a pattern of 0 and 1"
                << (pattern.error.isEmpty() ? QString() : QStringLiteral(": ") + pattern.error) << "\n";
            return false;
        }
        options.rowsAt = pattern.bits;
        if (!readErrorsOption(parser, options.errors, err))
            return false;
        // The option has a default of 4096, so the value is a number even when --width was not
        // typed.
        const QString width = parser.value(QStringLiteral("width"));
        options.widthLimit = width.toLongLong(&ok);
        if (!ok || options.widthLimit < 1) {
            err << "varnel-cli: --width takes a whole number of 1 or more, not '" << width << "'\n";
            return false;
        }
    }
    const QString period = parser.value(QStringLiteral("period"));
    // Rows at matches have no typed period, so the field gets the smallest valid value and the
    // range check below is skipped.
    options.period = rowsAtMatches ? periodMinimum : period.toDouble(&ok);
    // The range is tested as a negated "inside", because a NaN fails both comparisons and is then
    // refused; testing for "outside" would let it through.
    if (!rowsAtMatches && (!ok || !(options.period >= periodMinimum && options.period <= periodMaximum))) {
        err << "varnel-cli: --period takes a number from " << QString::number(periodMinimum, 'g', 10) << " to "
            << QString::number(periodMaximum, 'g', 10) << ", not '" << period << "'\n";
        return false;
    }
    const QString point = parser.value(QStringLiteral("point"));
    options.pointSize = point.toInt(&ok);
    if (!ok || options.pointSize < pointSizeMinimum || options.pointSize > pointSizeMaximum) {
        err << "varnel-cli: --point takes a whole number from " << pointSizeMinimum << " to " << pointSizeMaximum
            << ", not '" << point << "'\n";
        return false;
    }
    // This option has no default, so it is read only when typed; parsing the empty value would
    // fail.
    if (parser.isSet(QStringLiteral("rows"))) {
        const QString rows = parser.value(QStringLiteral("rows"));
        options.rows = rows.toLongLong(&ok);
        if (!ok || options.rows < 1) {
            err << "varnel-cli: --rows takes a whole number of 1 or more, not '" << rows << "'\n";
            return false;
        }
    }
    const QString palette = parser.value(QStringLiteral("palette"));
    // The name is turned into a palette and back: an unknown word such as blue gives the hue
    // wheel, whose name is not blue, so the word is refused.
    const Palette named = paletteFromName(palette);
    // The settings' reading falls back to the hue wheel; a typed name must be right.
    if (paletteName(named) != palette) {
        err << "varnel-cli: --palette takes hue, grey or viridis, not '" << palette << "'\n";
        return false;
    }
    options.palette = named;
    options.output = parser.value(QStringLiteral("output"));
    return true;
}

} // namespace

CliSyntax renderSyntax()
{
    CliSyntax syntax;
    syntax.description =
        QStringLiteral(
            "Writes the raster of FILE as a PNG, as the view draws it without cursor and selection: "
            "trunc(P x S) pixels wide and S pixels for every row. With --rows-at instead of --period, each "
            "match of PATTERN starts a row, the samples before the first match are the first row, and a row "
            "longer than W samples goes on in the next; the picture is as wide as the widest row. Exit codes: 0 "
            "written, 1 the file "
            "could not be read or the picture not written, 2 bad options or a picture beyond the limit (%1).")
            .arg(exportLimitText());
    syntax.options = inputOptions();
    syntax.options.append({
        {QStringLiteral("period"),
         QStringLiteral("Samples a row, may be fractional (required unless rows start at matches)."),
         QStringLiteral("P")},
        {QStringLiteral("rows-at"), QStringLiteral("Start a row at every match of these bits, as find finds them."),
         QStringLiteral("PATTERN")},
        errorsOption(),
        {QStringLiteral("width"),
         QStringLiteral("With --rows-at, the most samples a row holds before it goes on in the next (default 4096)."),
         QStringLiteral("W"), QStringLiteral("4096")},
        {QStringLiteral("point"),
         QStringLiteral("Edge of a point in pixels, %1 to %2 (default 5).").arg(pointSizeMinimum).arg(pointSizeMaximum),
         QStringLiteral("S"), QStringLiteral("5")},
        {QStringLiteral("rows"), QStringLiteral("Only the first R rows."), QStringLiteral("R")},
        {QStringLiteral("palette"),
         QStringLiteral("Colours of the samples: hue, grey or viridis (default hue), as in the "
                        "view's Palette menu."),
         QStringLiteral("NAME"), paletteName(Palette::HueWheel)},
        {{QStringLiteral("o"), QStringLiteral("output")},
         QStringLiteral("The PNG file to write (required)."),
         QStringLiteral("OUT.png")},
    });
    // Only the output is listed, since --period is not needed with --rows-at; readRenderOptions()
    // checks that pair.
    syntax.required = QStringList{QStringLiteral("output")};
    syntax.arguments = {{QStringLiteral("FILE"), QStringLiteral("The file of samples.")}};
    return syntax;
}

int runRenderCommand(const QStringList &arguments, CliStreams streams)
{
    QCommandLineParser parser;
    if (const int exit = parseCommand(parser, QStringLiteral("render"), renderSyntax(), arguments, streams); exit >= 0)
        return exit;
    const QStringList files = parser.positionalArguments();
    CliInput input;
    RenderOptions options;
    // The input options are read first, and a failure there skips the render options, so only one
    // message is printed.
    if (!readInputOptions(parser, files.first(), input, streams.err) ||
        !readRenderOptions(parser, options, streams.err))
        return CliUsageError;
    // Must come before the load and the search below, which both use `input` as this call leaves
    // it.
    if (const int exit = decodeInput(input, streams.err); exit != CliSuccess)
        return exit;

    SampleVector samples;
    const int loaded = loadInput(input, samples, streams.err);
    if (loaded != CliSuccess)
        return loaded;

    // One colour for each value a sample can have: 4 bits a sample give 16 colours.
    const int colorCount = 1 << input.bitsPerSample;
    const PaletteTables colors = paletteTables(options.palette, colorCount);

    WholeRaster raster;
    // The raster points into `samples`, which must stay alive and unchanged until the picture is
    // written.
    raster.samples = samples.constData();
    raster.sampleCount = samples.size();
    raster.period = options.period;
    raster.pointSize = options.pointSize;
    raster.rowCount = options.rows;
    raster.colors = ColorLookup::from(colors.plain.constData(), colors.selected.constData(), colorCount);
    // An empty input is a file error here, before any search or size computation runs on it.
    if (samples.isEmpty()) {
        streams.err << "varnel-cli: " << input.path << " holds no samples to draw\n";
        return CliFileError;
    }
    // Declared outside the block because the raster keeps a pointer to it that is used until the
    // PNG is written.
    MatchRows rowsAtMatches;
    if (!options.rowsAt.isEmpty()) {
        // The matches in the characters of the samples loaded, as find finds them.
        const LoadPlan plan =
            planLoad(QFileInfo(input.path).size(), input.bitsPerSample, input.startSample, input.mode);
        // The search covers exactly the samples loaded, so each match has its row start among the
        // samples being drawn.
        const SearchResult found =
            searchFile({input.path, input.bitsPerSample, plan.startSample, samples.size(), input.mode}, options.rowsAt,
                       {}, options.errors);
        // Any status but Complete stops the render, because a partial list of matches would put
        // rows in the wrong places.
        if (found.status != SearchStatus::Complete) {
            streams.err << "varnel-cli: the search of " << input.path << " for --rows-at failed\n";
            return CliFileError;
        }
        // The match offsets are turned into sample numbers first; the width limit then splits rows
        // that are too long.
        rowsAtMatches = MatchRows(matchStartSamples(found.matches, int(options.rowsAt.size()), input.bitsPerSample),
                                  samples.size(), options.widthLimit);
        raster.rowsAtMatches = &rowsAtMatches;
    }
    // The extent depends on the rows, so it is taken only after the matches are set.
    const RasterExtent extent = raster.extent();
    if (!exportFits(extent)) {
        streams.err << "varnel-cli: the picture would be " << pictureSizeText(extent)
                    << ", more than a render may have (" << exportLimitText() << "); choose a smaller --point"
                    << (options.rowsAt.isEmpty() ? "" : ", a smaller --width") << " or fewer --rows\n";
        // A picture that is too large counts as a usage error, not a file error, because other
        // options can make it fit.
        return CliUsageError;
    }
    const ExportOutcome outcome = writeRasterPng(raster, options.output);
    if (outcome.status != ExportOutcome::Status::Written) {
        streams.err << "varnel-cli: " << outcome.message << "\n";
        return CliFileError;
    }
    // The size printed comes from the same extent that passed the limit check.
    streams.out << options.output << ": " << pictureSizeText(extent) << "\n";
    return CliSuccess;
}
