#include "CodePage.h"

#include <clocale>
#include <iconv.h>
#include <langinfo.h>

// Runs all of in through cd; false when a character has no place in the
// target set (iconv without //TRANSLIT refuses rather than substitutes).
static bool Convert(iconv_t cd, QByteArray in, QByteArray& out) {
    char* src = in.data();
    size_t left = size_t(in.size());
    // Four bytes out per byte in covers every character set iconv knows.
    out = QByteArray(in.size() * 4 + 16, '\0');
    char* dst = out.data();
    size_t room = size_t(out.size());
    if (iconv(cd, &src, &left, &dst, &room) == size_t(-1) || left != 0)
        return false;
    // Ends a stateful encoding's last shift sequence.
    if (iconv(cd, nullptr, nullptr, &dst, &room) == size_t(-1))
        return false;
    out.truncate(out.size() - qsizetype(room));
    return true;
}

bool FitsCodePage(const QString& text, const char* codeset) {
    if (text.isEmpty())
        return true;
    iconv_t there = iconv_open(codeset, "UTF-8");
    if (there == iconv_t(-1))
        return false;
    iconv_t back = iconv_open("UTF-8", codeset);
    if (back == iconv_t(-1)) {
        iconv_close(there);
        return false;
    }
    // A lone surrogate has no UTF-8 form: toUtf8 would quietly replace it.
    const QByteArray utf8 = text.toUtf8();
    QByteArray encoded, decoded;
    const bool fits = QString::fromUtf8(utf8) == text && Convert(there, utf8, encoded) &&
                      Convert(back, encoded, decoded) && decoded == utf8;
    iconv_close(there);
    iconv_close(back);
    return fits;
}

QByteArray SystemCodeset() {
    // The locale as the environment names it, not the global one: Qt may have
    // switched LC_CTYPE to a UTF-8 locale of its own at start-up.
    if (locale_t user = newlocale(LC_CTYPE_MASK, "", locale_t(0))) {
        const QByteArray codeset(nl_langinfo_l(CODESET, user));
        freelocale(user);
        return codeset;
    }
    // The environment names a locale that is not installed: the program
    // runs in the one in force, "C" unless something else was set.
    return QByteArray(nl_langinfo(CODESET));
}

bool FitsSystemCodePage(const QString& text) {
    return FitsCodePage(text, SystemCodeset().constData());
}
