/*
 * Carries file names between the system's bytes and QStrings so that no byte is lost on the way in
 * and back out. PathFromNative decodes UTF-8 and turns each byte that fits no sequence into an
 * escape, and NativePath turns escapes back into those bytes. The other functions build on this
 * pair. FoundPath starts from names where such bytes have already become U+FFFD, and searches
 * folders for the real ones.
 */
#include "FileName.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Low surrogates: decoded UTF-8 yields one only behind a high surrogate, so a lone one can't be
// mistaken for a character.
constexpr char16_t FirstEscape = 0xDC80, LastEscape = 0xDCFF; // bytes 0x80..0xFF
constexpr char16_t Replacement = 0xFFFD;

bool IsEscape(char16_t c) { return c >= FirstEscape && c <= LastEscape; }

// Doesn't check for surrogates; NativePath replaces lone ones before calling.
void AppendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence at p (of n bytes left) and its
// code point; 0 when the byte at p starts none.
int Sequence(const unsigned char* p, qsizetype n, char32_t& c) {
    const unsigned char b = p[0];
    int length = 0;
    char32_t least = 0;
    if (b >= 0xC2 && b <= 0xDF)
        length = 2, c = b & 0x1F, least = 0x80;
    else if (b >= 0xE0 && b <= 0xEF)
        length = 3, c = b & 0x0F, least = 0x800;
    else if (b >= 0xF0 && b <= 0xF4)
        length = 4, c = b & 0x07, least = 0x10000;
    // Checked before the loop, so a sequence cut off by the end of the name is never read past it.
    if (length == 0 || length > n)
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        c = c << 6 | (p[k] & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and what lies past Unicode are no UTF-8.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

// lstat doesn't follow a final link, so a dangling link counts as existing.
bool Exists(const QByteArray& native) {
    struct stat st {};
    return lstat(native.constData(), &st) == 0;
}

} // namespace

QByteArray NativePath(const QString& path) {
    QByteArray out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        if (c < 0x80) {
            out += char(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < path.size() &&
                   QChar::isLowSurrogate(path[i + 1].unicode())) {
            // Pairs must be tried before escapes, as their low half can lie in the escape range:
            // U+1F480 is D83D DC80.
            AppendUtf8(out, QChar::surrogateToUcs4(c, path[i + 1].unicode()));
            ++i;
        } else if (IsEscape(c)) {
            out += char(c - 0xDC00);
        } else {
            // A lone surrogate outside the escape range has no UTF-8 form.
            AppendUtf8(out, QChar::isSurrogate(c) ? Replacement : c);
        }
    }
    return out;
}

QString PathFromNative(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        char32_t c = p[i];
        if (c < 0x80) {
            out += QChar(char16_t(c));
            ++i;
        } else if (const int length = Sequence(p + i, n - i, c)) {
            out += QString::fromUcs4(&c, 1);
            i += length;
        } else {
            // Takes p[i] afresh, because Sequence may have changed c before giving up. Byte 0xE9
            // becomes U+DCE9.
            out += QChar(char16_t(0xDC00 + p[i]));
            ++i;
        }
    }
    return out;
}

QString ShownPath(const QString& path) { return QString::fromUtf8(NativePath(path)); }

QString FoundPath(const QString& shown) {
    // U+FFFD may truly be part of a name, so the path as given wins if it exists.
    if (!shown.contains(QChar(Replacement)) || Exists(NativePath(shown)))
        return shown;
    const QStringList parts = shown.split(QLatin1Char('/'));
    QByteArray found;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            found += '/';
        const QString& part = parts[i];
        // found holds native bytes, so folders already matched are reached by their real names.
        const QByteArray direct = found + NativePath(part);
        if (!part.contains(QChar(Replacement)) || Exists(direct)) {
            found = direct;
            continue;
        }
        // found is empty only for the first part of a relative path, which is looked up in the
        // current folder.
        DIR* folder = opendir(found.isEmpty() ? "." : found.constData());
        QByteArray match;
        int matches = 0;
        while (folder) {
            const dirent* entry = readdir(folder);
            if (!entry)
                break;
            const QByteArray name(entry->d_name);
            if (QFile::decodeName(name) == part) {
                match = name;
                ++matches;
            }
        }
        if (folder)
            closedir(folder);
        // With no match or several, the part stays as given rather than picking a file by chance.
        found += matches == 1 ? match : NativePath(part);
    }
    return PathFromNative(found);
}

QString CanonicalPath(const QString& path) {
    char resolved[PATH_MAX];
    if (realpath(NativePath(path).constData(), resolved))
        return PathFromNative(QByteArray(resolved));
    QString absolute = path;
    if (!path.startsWith(QLatin1Char('/'))) {
        char here[PATH_MAX];
        if (getcwd(here, sizeof here))
            absolute = PathFromNative(QByteArray(here)) + QLatin1Char('/') + path;
    }
    // Works on the text alone: links aren't resolved here, unlike in realpath.
    return QDir::cleanPath(absolute);
}

QStringList ArgumentsAsPaths(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << PathFromNative(QByteArray(argv[i]));
    return arguments;
}
