#pragma once

#if ! defined(_WIN32)
    #include <dlfcn.h>
#endif

/** JUCE installs an X error handler only in a standalone application. In a
    test program (as in a plug-in host) Xlib's default handler would end the
    process at the first protocol error, such as the BadAtom that JUCE's
    window code causes on a bare X server without a window manager, where
    the window-manager atoms it asks for do not exist. This installs a
    handler that ignores them, as JUCE's own does. Xlib is loaded the way
    JUCE loads it, at run time, so nothing here links against it. */
inline void ignoreXErrors()
{
#if ! defined(_WIN32)
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    if (auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        if (auto set = reinterpret_cast<SetHandler> (dlsym (xlib, "XSetErrorHandler")))
            set ([] (void*, void*) { return 0; });
#endif
}
