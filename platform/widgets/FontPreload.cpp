#include "platform/widgets/FontPreload.h"

#if VL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontPreload::FontPreload()
{
#if VL_HAVE_FONTCONFIG
    // Qt's font database on this platform reads the fonts through fontconfig;
    // its configuration (dozens of XML files) and caches load once per process.
    m_thread = std::thread([] { FcInit(); });
#endif
}

FontPreload::~FontPreload()
{
    wait();
}

void FontPreload::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
