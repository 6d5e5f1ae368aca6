<?php
// GET XDSPUpdate.php?page=N&since=S: the parameters of page N whose values changed since the reply
// numbered S (all of them when S is left out or is not the session's last number for the page), and
// a new number.
require_once __DIR__ . '/lib/XWebSite.php';

$opened = XWebSite::XopenDataRequest('GET', __DIR__);
if ($opened === null)
    return;
[$site, $page] = $opened;
// A page that has no number yet (its first read failed) leaves since out and gets every value.
$since = $_GET['since'] ?? '0';
if (!is_string($since) || !preg_match('/^\d{1,12}$/', $since)) {
    XWebSite::XreplyError(400, 'since must be a sequence number');
    return;
}
$parameters = $site->XpageParameters($page);
$values = $parameters === null ? null : $site->XreadValuesOrReply($parameters);
if ($values !== null) {
    $changed = XWebSite::XchangedValues($page, (int) $since, $values);
    XWebSite::XreplyJSON(200, ['seq' => XWebSite::XrememberValues($page, $values), 'values' => (object) $changed]);
}
