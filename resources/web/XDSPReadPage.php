<?php
// GET XDSPReadPage.php?page=N: the current values of every parameter of page N, and the sequence
// number that the page's updates start from.
require_once __DIR__ . '/lib/XWebSite.php';

$opened = XWebSite::XopenDataRequest('GET', __DIR__);
if ($opened === null)
    return;
[$site, $page] = $opened;
$parameters = $site->XpageParameters($page);
$values = $parameters === null ? null : $site->XreadValuesOrReply($parameters);
if ($values !== null)
    XWebSite::XreplyJSON(200, ['seq' => XWebSite::XrememberValues($page, $values), 'values' => (object) $values]);
