#include "CodePage.h"

#include <QByteArray>

#include <cerrno>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>

bool FitsCodePage(const QString& text, const char* codeset) {
    iconv_t cd = iconv_open(codeset, "UTF-8");
    if (cd == iconv_t(-1))
        return false;
    QByteArray in = text.toUtf8();
    char* src = in.data();
    size_t left = size_t(in.size());
    QByteArray out(int(left) * 4 + 16, '\0');
    char* dst = out.data();
    size_t room = size_t(out.size());
    const size_t result = iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    return result != size_t(-1) && left == 0;
}

bool FitsSystemCodePage(const QString& text) {
    // Qt has set the locale from the environment at start-up.
    return FitsCodePage(text, nl_langinfo(CODESET));
}
