// Photo addresses: any reference from the server resolves to an address (or nothing) without crashing,
// and the shortcut for plain storage paths gives exactly what the general rule gives.
#include "core/utils/media_url.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>

using namespace lidora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reference = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QUrl base(QStringLiteral("https://erp.example.com:8443/api"));
    const QString resolved = MediaUrl::resolve(reference, base);
    if (!resolved.isEmpty() && !QUrl(resolved).isValid())
        __builtin_trap(); // an address the program would not be able to load
    if (resolved != MediaUrl::resolveGeneral(reference, base))
        __builtin_trap(); // the shortcut and the general rule disagree
    return 0;
}
