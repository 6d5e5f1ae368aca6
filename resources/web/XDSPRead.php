<?php
// GET XDSPRead.php?page=N&keys=K1,K2,...: the current values of the named parameters of page N.
require_once __DIR__ . '/lib/XWebSite.php';

$opened = XWebSite::XopenDataRequest('GET', __DIR__);
if ($opened === null)
    return;
[$site, $page] = $opened;
$keys = is_string($_GET['keys'] ?? null) ? explode(',', $_GET['keys']) : [];
if ($keys === [] || count($keys) > 256) {
    XWebSite::XreplyError(400, 'keys must name 1 to 256 parameters');
    return;
}
$parameters = $site->XpageParameters($page);
if ($parameters === null)
    return;
$asked = [];
foreach ($keys as $key) {
    if (XWebSite::XparseKey($key) === null) {
        XWebSite::XreplyError(400, 'malformed parameter key');
        return;
    }
    if (!isset($parameters[$key])) {
        XWebSite::XreplyError(403, 'not a parameter of this page');
        return;
    }
    $asked[$key] = $parameters[$key];
}
$values = $site->XreadValuesOrReply($asked);
if ($values !== null)
    XWebSite::XreplyJSON(200, ['values' => (object) $values]);
