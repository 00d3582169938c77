#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>

// A shared library opened by its file name with its major version (its
// SONAME), as the calculator libraries name themselves, and its functions
// found by name. Once opened, the library stays for the rest of the program.
// Failures throw std::runtime_error with a message for the user that names
// the library by its description ("calculator file library").
class SharedLibrary {
public:
    // Throws "cannot load the <description> <soname>", with the loader's
    // reason after a colon where it gives one.
    SharedLibrary(const char *soname, const char *description)
        : m_library(dlopen(soname, RTLD_NOW | RTLD_LOCAL)), m_description(description)
    {
        if (!m_library) {
            const char *why = dlerror();
            throw std::runtime_error("cannot load the " + m_description + ' ' + soname
                                     + (why ? std::string(": ") + why : std::string()));
        }
    }

    // Sets function to the library's function of that name (or one of the
    // libraries it depends on); throws "the <description> lacks <name>".
    template <typename Function>
    void find(Function &function, const char *name) const
    {
        function = reinterpret_cast<Function>(dlsym(m_library, name));
        if (!function)
            throw std::runtime_error("the " + m_description + " lacks " + name);
    }

private:
    void *m_library;
    std::string m_description;
};
