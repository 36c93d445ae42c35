/*
 * Turns decode steps into their command-line spelling and back, driven by one table that pairs
 * each kind with its name and help line. parse() finds the name there and checks the parameter by
 * kind, name() writes the accepted form back, and equality compares those spellings. The help list
 * and the examples walk the same table, so a kind added there shows up in both, while its
 * parameter needs a case in both switches.
 */
#include "decodestep.h"

#include <QStringList>
#include <QtAlgorithms>

namespace {

constexpr int longestMask = 1024;
constexpr int largestRepeat = 65536;

struct StepName
{
    DecodeKind kind;
    const char *name;
    const char *help;
};

const StepName stepNames[] = {
    {DecodeKind::Invert, "invert", "invert              every bit flipped"},
    {DecodeKind::Nrzi, "nrzi", "nrzi                a change = 1, no change = 0"},
    {DecodeKind::Nrzs, "nrzs", "nrzs                no change = 1, a change = 0"},
    {DecodeKind::ManchesterIeee, "manchester-ieee",
     "manchester-ieee[:1] 01 = 1, 10 = 0 (:1 pairs from the second bit)"},
    {DecodeKind::ManchesterThomas, "manchester-thomas",
     "manchester-thomas[:1] 10 = 1, 01 = 0 (:1 pairs from the second bit)"},
    {DecodeKind::DiffManchester, "diff-manchester", "diff-manchester     1 where a pair starts without a change"},
    {DecodeKind::Xor, "xor", "xor:MASK            xor with MASK (0 and 1) repeated"},
    {DecodeKind::Reflect, "reflect", "reflect             each group of 8 bits reversed"},
    {DecodeKind::Uart, "uart", "uart:DPS            D data bits 5-8, parity n/e/o, S stop bits 1-2 (uart:8n1)"},
    {DecodeKind::Unrepeat, "unrepeat", "unrepeat:N          the first bit of every N"},
};

// A kind without a row falls back to the first one and would be spelled "invert", so each kind
// needs its row.
const StepName &nameOf(DecodeKind kind)
{
    for (const StepName &entry : stepNames) {
        if (entry.kind == kind)
            return entry;
    }
    return stepNames[0];
}

// Returns false so that a caller can store the reason and fail in one return statement; a null
// `error` just drops the reason.
bool refuse(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

QString DecodeStep::name() const
{
    QString text = QString::fromLatin1(nameOf(kind).name);
    // Only the parameter the kind uses is written: 7 data bits, parity 'e' and 1 stop bit give
    // "uart:7e1". A pair offset of 0 is left out, which parse() reads back as 0.
    switch (kind) {
    case DecodeKind::ManchesterIeee:
    case DecodeKind::ManchesterThomas:
        if (pairOffset == 1)
            text += QLatin1String(":1");
        break;
    case DecodeKind::Xor:
        text += QLatin1Char(':');
        for (const quint8 bit : mask)
            text += bit ? QLatin1Char('1') : QLatin1Char('0');
        break;
    case DecodeKind::Uart:
        text += QStringLiteral(":%1%2%3").arg(dataBits).arg(QLatin1Char(parity)).arg(stopBits);
        break;
    case DecodeKind::Unrepeat:
        text += QStringLiteral(":%1").arg(repeat);
        break;
    default:
        break;
    }
    return text;
}

bool DecodeStep::parse(const QString &text, DecodeStep &step, QString *error)
{
    const QString trimmed = text.trimmed();
    // The colon's index is kept because an empty parameter alone can't tell "nrzi" from "nrzi:",
    // and the second is refused.
    const int colon = trimmed.indexOf(QLatin1Char(':'));
    const QString name = colon < 0 ? trimmed : trimmed.left(colon);
    const QString parameter = colon < 0 ? QString() : trimmed.mid(colon + 1);
    const StepName *found = nullptr;
    for (const StepName &entry : stepNames) {
        if (name == QLatin1String(entry.name))
            found = &entry;
    }
    if (!found)
        return refuse(error, QStringLiteral("unknown decode step '%1'").arg(trimmed));
    // Filled apart from `step` and moved there only at the end, so a refusal leaves the caller's
    // step as it was and fields the kind does not use have their defaults.
    DecodeStep parsed;
    parsed.kind = found->kind;
    const auto badParameter = [&]() {
        return refuse(error, QStringLiteral("bad parameter in decode step '%1'").arg(trimmed));
    };
    switch (parsed.kind) {
    case DecodeKind::ManchesterIeee:
    case DecodeKind::ManchesterThomas:
        // Offset 0 is spelled by leaving the parameter out, so ":0" is refused like any text other
        // than "1".
        if (colon >= 0 && parameter != QLatin1String("1"))
            return badParameter();
        parsed.pairOffset = colon >= 0 ? 1 : 0;
        break;
    case DecodeKind::Xor:
        if (parameter.isEmpty() || parameter.size() > longestMask)
            return badParameter();
        for (const QChar c : parameter) {
            if (c != QLatin1Char('0') && c != QLatin1Char('1'))
                return badParameter();
            parsed.mask.push_back(c == QLatin1Char('1') ? 1 : 0);
        }
        break;
    case DecodeKind::Uart: {
        if (parameter.size() != 3)
            return badParameter();
        // digitValue() gives -1 for a character that is no digit, which the range checks below
        // refuse.
        const int data = parameter.at(0).digitValue();
        const QChar parity = parameter.at(1);
        const int stops = parameter.at(2).digitValue();
        if (data < 5 || data > 8 || (stops != 1 && stops != 2) || !QStringLiteral("neo").contains(parity))
            return badParameter();
        parsed.dataBits = data;
        parsed.parity = parity.toLatin1();
        parsed.stopBits = stops;
        break;
    }
    case DecodeKind::Unrepeat: {
        bool ok = false;
        parsed.repeat = parameter.toInt(&ok);
        // A missing or non-numeric parameter leaves `ok` false; 0 is refused as well, since a kept
        // bit stands for at least one.
        if (!ok || parsed.repeat < 1 || parsed.repeat > largestRepeat)
            return badParameter();
        break;
    }
    default:
        if (colon >= 0)
            return badParameter();
        break;
    }
    step = std::move(parsed);
    return true;
}

bool DecodeStep::operator==(const DecodeStep &other) const
{
    // Fields the kind does not use don't count: two nrzi steps with different `repeat` are equal.
    return name() == other.name();
}

QString decodeStepList()
{
    QStringList lines;
    for (const StepName &entry : stepNames)
        lines << QLatin1String("  ") + QString::fromLatin1(entry.help);
    return lines.join(QLatin1Char('\n'));
}

QStringList decodeStepExamples()
{
    QStringList examples;
    for (const StepName &entry : stepNames) {
        DecodeStep step;
        step.kind = entry.kind;
        // The other kinds spell a valid step from their defaults, but the default mask is empty
        // and would give "xor:", which parse() refuses.
        if (step.kind == DecodeKind::Xor)
            step.mask = {0, 1};
        examples << step.name();
    }
    return examples;
}
