// The Dalmirante branches of the value-proxy manager: which proxy a Dalmirante identity gets and
// how a local proxy is found again by its alias text. Kept here, beside the Dalmirante value
// proxies, so that the manager's find-or-create stays the same for every family.

#include "XDSPProxyManager.h"

XDSPProxy* XDSPProxyManager::xcreateDalmiranteProxy(long long, XDSPParameterID*, bool& handled)
{
    // No Dalmirante value proxy is built yet: the identity is left to the other kinds (none of
    // which takes it), so the request yields no proxy.
    handled = false;
    return nullptr;
}

void XDSPProxyManager::xenterDalmiranteAliasLocked(XDeviceProxies&, XDSPProxy*, XDSPParameterID*)
{
}
