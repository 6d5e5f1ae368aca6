<?php
// XLogin.php?PAGE=P: opens page file P of the site. A page without a password opens at once; a page
// with one asks for it and opens when the posted password matches the password list's. An open
// page is granted to the session, which the data requests of the page then need. Each wrong
// password makes the page wait longer before it takes the next one.
// XLogin.php?LOGOUT: ends the session, and with it every page granted to it, and goes home.
require_once __DIR__ . '/lib/XWebSite.php';

/** The login form of the page (status), with a message, and the seconds before it takes a password. */
function xshowForm(string $page, int $status, string $message, int $wait): void
{
    http_response_code($status);
    header('Content-Type: text/html; charset=utf-8');
    header('Cache-Control: no-store');
    if ($wait > 0)
        header('Retry-After: ' . $wait);
    $shown = htmlspecialchars($page, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
    $title = htmlspecialchars(str_replace('_', ' ', substr($page, 0, -5)), ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
    // While the page waits, the form comes back by itself, ready, once the wait is over.
    $again = htmlspecialchars('XLogin.php?PAGE=' . rawurlencode($page), ENT_QUOTES, 'UTF-8');
    echo "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Log in - $title</title>\n"
        . ($wait === 0 ? '' : "<meta http-equiv=\"refresh\" content=\"$wait; url=$again\">\n")
        . "<link rel=\"stylesheet\" href=\"../styles/XHome.css\" type=\"text/css\" />\n</head>\n<body>\n"
        . "<form class=\"XLogin\" method=\"post\" action=\"XLogin.php\">\n<p>Page - $title</p>\n"
        . ($message === '' ? '' : '<p class="XMessage" id="XLoginMessage">' . htmlspecialchars($message) . "</p>\n")
        . ($wait === 0 ? '' : "<p class=\"XMessage\" id=\"XLoginWait\">Wait $wait s before the next password.</p>\n")
        . "<input type=\"hidden\" name=\"PAGE\" value=\"$shown\">\n"
        . "<input type=\"password\" name=\"PASSWORD\" id=\"XLoginPassword\" autofocus>\n"
        . "<input type=\"submit\" id=\"XLoginSubmit\" value=\"Log in\"" . ($wait > 0 ? ' disabled' : '') . ">\n"
        . "<input type=\"button\" value=\"Home\" onClick=\"window.location='../index.html'\">\n"
        . "<p class=\"XNote\">After each wrong password this page waits longer before it takes the next one.</p>\n"
        . "</form>\n</body>\n</html>\n";
}

/** A redirect: to the page file of the site (a name from the site's own list), or home. */
function xopen(string $page): void
{
    http_response_code(303);
    header('Cache-Control: no-store');
    header('Location: ../' . rawurlencode($page));
}

$method = $_SERVER['REQUEST_METHOD'] ?? '';
if ($method !== 'GET' && $method !== 'POST') {
    header('Allow: GET, POST');
    http_response_code(405);
    return;
}
$fields = $method === 'POST' ? $_POST : $_GET;
if (array_key_exists('LOGOUT', $fields)) {
    if (XWebSite::XreadSession()) {
        XWebSite::XstartSession();
        XWebSite::XendSession();
    }
    xopen('index.html');
    return;
}
$requested = $fields['PAGE'] ?? null;
$site = new XWebSite(__DIR__);
if (!is_string($requested) || $requested === '' || strlen($requested) > 255) {
    http_response_code(400);
    echo "PAGE must name a page of this site\n";
    return;
}
$index = $site->XfindPage($requested);
if ($index === null) {
    http_response_code(404);
    echo "No such page\n";
    return;
}
// From here on the page's name is the one the site's list gave, not the request's.
$page = $site->XpageFiles()[$index];
$password = $site->XpagePassword($page);
if ($password === null) {
    http_response_code(500);
    echo "The password list cannot be read\n";
    return;
}
// An open page needs no session: its data requests ask for no grant.
if ($password === '') {
    xopen($page);
    return;
}
if ($method === 'GET') {
    if (XWebSite::XreadSession() && !empty($_SESSION['pages'][$index]))
        xopen($page);
    else
        xshowForm($page, 200, '', $site->XloginWait($index));
    return;
}
$wait = $site->XloginWait($index);
if ($wait > 0) {
    // Not even looked at: the right password waits as long as a wrong one.
    xshowForm($page, 429, 'Too many wrong passwords', $wait);
    return;
}
$given = $_POST['PASSWORD'] ?? null;
// Both sides hashed first, so that the comparison takes the same time whatever their lengths.
if (is_string($given) && hash_equals(hash('sha256', $password), hash('sha256', $given))) {
    $site->XforgetWrongPasswords($index);
    XWebSite::Xgrant($index);
    xopen($page);
    return;
}
xshowForm($page, 401, 'Wrong password', $site->XnoteWrongPassword($index));
