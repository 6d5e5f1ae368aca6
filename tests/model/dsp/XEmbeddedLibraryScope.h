#pragma once
// Loads the embedded definition libraries, as start-up does, for the life of one test and empties
// them afterwards.

#include "object/XDefinitionLibraryManager.h"

class XEmbeddedLibraryScope
{
public:
    XEmbeddedLibraryScope()
    {
        XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries();
        loaded = XDefinitionLibraryManager::C_Singleton.XloadEmbeddedLibraries();
    }
    ~XEmbeddedLibraryScope() { XDefinitionLibraryManager::C_Singleton.XcleanupAllLibraries(); }

    bool loaded = false;
};
