#include "platform/widgets/FontPreload.h"

#if VL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

FontPreload::FontPreload()
{
#if VL_HAVE_FONTCONFIG
#ifdef __GLIBC__
    // The thread would get a memory arena of its own, and what fontconfig
    // frees there (its parsing) would stay out of reach of the window. The
    // program's few threads do little allocating: one arena serves them all.
    mallopt(M_ARENA_MAX, 1);
#endif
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
