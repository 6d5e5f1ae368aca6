<?php
// POST XDSPWrite.php with page=N, key=K, value=V: sets parameter K, carried by a control of page N,
// to V within the control's range, and answers the value the device then holds. A post from a page
// of another site is refused.
require_once __DIR__ . '/lib/XWebSite.php';

$opened = XWebSite::XopenDataRequest('POST', __DIR__);
if ($opened === null)
    return;
[$site, $page] = $opened;
$key = $_POST['key'] ?? null;
$text = $_POST['value'] ?? null;
if (!is_string($key) || XWebSite::XparseKey($key) === null) {
    XWebSite::XreplyError(400, 'malformed parameter key');
    return;
}
if (!is_string($text) || !preg_match('/^-?\d{1,10}$/', $text) || (int) $text > 2147483647 || (int) $text < -2147483648) {
    XWebSite::XreplyError(400, 'value must be a signed 32-bit decimal');
    return;
}
$value = (int) $text;
$parameter = $site->XwritableParameter($page, $key, $value);
if ($parameter === null)
    return;
$error = null;
if (!$site->XwriteValue($parameter, $value, $error)) {
    XWebSite::XlogDeviceFailure($error ?? 'the device refused the write');
    XWebSite::XreplyError(502, XWebSite::C_unreachable);
    return;
}
// The value the device holds now; the written one when the read-back finds no time left.
$values = $site->XreadValues([$key => $parameter]);
XWebSite::XreplyJSON(200, ['values' => [$key => $values[$key] ?? $value]]);
