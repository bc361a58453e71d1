// auralith-manpage DIR [DATE]: writes the manual pages auralith.1 and auralith-cli.1 into DIR from the command-line
// reference (app/usage.h), in man(7) macros, French, UTF-8. Run by the build, not installed.
#include "app/usage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

using au::usage::Command;
using au::usage::Item;
using au::usage::Program;

// A text as roff input: backslash, minus, double quote escaped; a line never starts with a control
// character; blanks collapse so that no line starts with one.
QString roff(const QString &text)
{
    QString out;
    for (const QChar c : au::usage::bindFrenchSpaces(text)) {
        if (c == QChar(0xA0))
            out += QStringLiteral("\\~");
        else if (c == u'\\')
            out += QStringLiteral("\\e");
        else if (c == u'-')
            out += QStringLiteral("\\-");
        else if (c == u'"')
            out += QStringLiteral("\\(dq");
        else if (c == u'\n' || c == u'\t')
            out += u' ';
        else
            out += c;
    }
    out = out.simplified(); // no U+00A0 is left: each became "\\~"
    if (out.startsWith(u'.') || out.startsWith(u'\''))
        out.prepend(QStringLiteral("\\&"));
    return out;
}

QString roff(const char *text) { return roff(QString::fromUtf8(text)); }

class Page {
public:
    // A macro and its one argument, given as plain text.
    void macro(const char *name, const QString &argument = QString())
    {
        m_text += u'.' + QString::fromLatin1(name);
        if (!argument.isEmpty())
            m_text += QStringLiteral(" \"") + roff(argument) + u'"';
        m_text += u'\n';
    }
    void line(const QString &roffText) { m_text += roffText + u'\n'; }
    void paragraph(const char *text)
    {
        macro("PP");
        line(roff(text));
    }
    // An option: its first word in bold, what follows (its value) in italics.
    void item(const Item &i, bool option)
    {
        macro("TP");
        const QString name = QString::fromUtf8(i.name);
        const qsizetype blank = name.indexOf(u' ');
        if (option && blank > 0 && name.startsWith(u'-'))
            line(QStringLiteral("\\fB") + roff(name.left(blank)) + QStringLiteral("\\fR \\fI") + roff(name.mid(blank + 1))
                 + QStringLiteral("\\fR"));
        else
            line(QStringLiteral("\\fB") + roff(name) + QStringLiteral("\\fR"));
        line(roff(i.text));
    }
    void items(const std::vector<Item> &list, bool option)
    {
        for (const Item &i : list)
            item(i, option);
    }
    // Each synopsis as a hanging paragraph (.SY/.YS): the command in bold (with its subcommand, the first
    // word of the synopsis, when `subcommand`), its lines going on under its first argument.
    void synopses(const char *program, const std::vector<const char *> &list, bool subcommand = false)
    {
        for (const char *s : list) {
            QString command = QString::fromUtf8(program), rest = QString::fromUtf8(s);
            if (subcommand) {
                const qsizetype blank = rest.indexOf(u' ');
                command += u' ' + (blank < 0 ? rest : rest.left(blank));
                rest = blank < 0 ? QString() : rest.mid(blank + 1);
            }
            macro("SY", command);
            if (!rest.isEmpty())
                line(roff(rest));
            macro("YS");
        }
    }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// The date of the pages' footer: the release's, given by the build.
QString &releaseDate()
{
    static QString date;
    return date;
}

Page header(const Program &p)
{
    Page page;
    page.line(QStringLiteral(".\\\" -*- coding: UTF-8 -*-"));
    page.line(QStringLiteral(".\\\" Généré à la construction à partir de src/app/usage.cpp : ne pas modifier."));
    // French text: no hyphenation (groff's man macros apply HY at every paragraph, after .nh).
    page.line(QStringLiteral(".nr HY 0"));
    page.line(QStringLiteral(".TH \"") + roff(QString::fromUtf8(p.name).toUpper()) + QStringLiteral("\" 1 \"") + roff(releaseDate()) + QStringLiteral("\" \"Auralith ")
              + roff(au::usage::version()) + QStringLiteral("\" \"Manuel de l'utilisateur\""));
    // Lines left-aligned, not hyphenated with English patterns.
    page.line(QStringLiteral(".nh"));
    page.line(QStringLiteral(".ad l"));
    page.macro("SH", QStringLiteral("NOM"));
    page.line(roff(p.name) + QStringLiteral(" \\- ") + roff(p.summary));
    page.macro("SH", QStringLiteral("SYNOPSIS"));
    page.synopses(p.name, p.synopses);
    page.macro("SH", QStringLiteral("DESCRIPTION"));
    for (const char *para : p.paragraphs)
        page.paragraph(para);
    return page;
}

void footer(Page &page, const Program &p)
{
    page.macro("SH", QStringLiteral("CODE DE RETOUR"));
    page.items(p.exitStatus, false);
    if (!p.environment.empty()) {
        page.macro("SH", QStringLiteral("ENVIRONNEMENT"));
        page.items(p.environment, false);
    }
    if (!p.files.empty()) {
        page.macro("SH", QStringLiteral("FICHIERS"));
        page.items(p.files, false);
    }
    if (!p.notes.empty()) {
        page.macro("SH", QStringLiteral("NOTES"));
        for (const char *para : p.notes)
            page.paragraph(para);
    }
    page.macro("SH", QStringLiteral("VOIR AUSSI"));
    QStringList refs;
    for (const char *r : p.seeAlso) {
        // "name(1)": the name in bold, the section after it.
        const QString ref = QString::fromUtf8(r);
        const qsizetype paren = ref.indexOf(u'(');
        refs << QStringLiteral("\\fB") + roff(ref.left(paren)) + QStringLiteral("\\fR") + roff(ref.mid(paren));
    }
    page.line(refs.join(QStringLiteral(", ")));
}

QString windowPage()
{
    const Program &p = au::usage::windowProgram();
    Page page = header(p);
    page.macro("SH", QStringLiteral("OPTIONS"));
    page.items(p.options, true);
    footer(page, p);
    return page.text();
}

QString cliPage()
{
    const Program &p = au::usage::cliProgram();
    Page page = header(p);
    page.macro("SH", QStringLiteral("OPTIONS GÉNÉRALES"));
    page.items(p.options, true);
    page.macro("SH", QStringLiteral("SOUS-COMMANDES"));
    for (const Command &c : au::usage::cliCommands()) {
        page.macro("SS", QString::fromUtf8(c.name));
        page.synopses("auralith-cli", c.synopses, true);
        for (const char *para : c.paragraphs)
            page.paragraph(para);
        if (!c.options.empty()) {
            page.macro("PP");
            page.line(QStringLiteral("Options :"));
            page.macro("RS");
            page.items(c.options, true);
            page.macro("RE");
        }
        page.macro("PP");
        page.line(QStringLiteral("Codes de retour :"));
        page.macro("RS");
        page.items(c.exitStatus, false);
        page.macro("RE");
    }
    // The keys of the --json outputs, command by command.
    page.macro("SH", QStringLiteral("SORTIE JSON"));
    page.paragraph("Avec --json, une sous-commande écrit un seul document JSON en UTF-8 sur la sortie standard ; les "
                   "noms, chemins et valeurs de tags y gardent tous leurs caractères, échappés selon JSON.");
    for (const Command &c : au::usage::cliCommands()) {
        if (c.json.empty() && c.jsonKeys.empty())
            continue;
        page.macro("SS", QString::fromUtf8(c.name));
        for (const char *para : c.json)
            page.paragraph(para);
        page.items(c.jsonKeys, false);
    }
    footer(page, p);
    return page.text();
}

bool write(const QString &path, const QString &text)
{
    QFile f(path);
    const QByteArray bytes = text.toUtf8();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        std::fprintf(stderr, "auralith-manpage : écriture impossible de %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        std::fputs("usage : auralith-manpage REPERTOIRE [DATE]\n", stderr);
        return 2;
    }
    if (argc == 3)
        releaseDate() = QString::fromUtf8(argv[2]);
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const bool ok = write(dir.filePath(QStringLiteral("auralith.1")), windowPage())
                    && write(dir.filePath(QStringLiteral("auralith-cli.1")), cliPage());
    return ok ? 0 : 1;
}
