<?php
// XLogin.php?PAGE=P: opens page file P of the site. A page without a password opens at once; a page
// with one asks for it and opens when the posted password matches the password list's. An open
// page is granted to the session, which the data requests of the page then need. Each wrong
// password, for whichever page, makes its sender wait longer before any page takes the sender's
// next one (a first one a second, whatever others send; see XWebSite::XtakePassword); a post from
// another site's page is refused and not counted. A right password also gives the browser a cookie
// of the page that outlives the session: its passwords for that page then count apart from its
// address's, on a count of its own, so that a guesser there does not keep it out (see
// XWebSite::XtakePassword). While the record of wrong passwords cannot be written, no password is
// taken.
// XLogin.php?LOGOUT: ends the session, and with it every page granted to it, and goes home.
require_once __DIR__ . '/lib/XWebSite.php';

/** What the form says of the sender's wait: while it lasts (with its seconds), and once it is over. */
const C_waitText = 'Wait %d s before the next password.';
const C_waitOverText = 'The wait is over: enter the password.';

/**
 * The login form of the page (status), with a message, and the sender's wait (XWebSite::XloginWait):
 * while it lasts the form counts its seconds down and takes no password; once it is over the form
 * says so, the same when it comes back after the wait.
 */
function xshowForm(string $page, int $status, string $message, array $wait): void
{
    $seconds = $wait['wait'];
    http_response_code($status);
    header('Content-Type: text/html; charset=utf-8');
    header('Cache-Control: no-store');
    if ($seconds > 0)
        header('Retry-After: ' . $seconds);
    $shown = htmlspecialchars($page, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
    $title = htmlspecialchars(str_replace('_', ' ', substr($page, 0, -5)), ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
    // Without scripts the form comes back by itself once the wait is over, and says so then.
    $again = htmlspecialchars('XLogin.php?PAGE=' . rawurlencode($page), ENT_QUOTES, 'UTF-8');
    $waitText = $seconds > 0 ? sprintf(C_waitText, $seconds) : ($wait['waited'] ? C_waitOverText : '');
    echo "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0, maximum-scale=1.0\">\n<title>Log in - $title</title>\n"
        . ($seconds === 0 ? '' : "<noscript><meta http-equiv=\"refresh\" content=\"$seconds; url=$again\"></noscript>\n")
        . "<link rel=\"stylesheet\" href=\"../styles/XHome.css\" type=\"text/css\" />\n</head>\n<body>\n"
        . "<form class=\"XLogin\" method=\"post\" action=\"XLogin.php\">\n<p>Page - $title</p>\n"
        . ($message === '' ? '' : '<p class="XMessage" id="XLoginMessage">' . htmlspecialchars($message) . "</p>\n")
        . ($waitText === '' ? '' : "<p class=\"XMessage\" id=\"XLoginWait\">$waitText</p>\n")
        . "<input type=\"hidden\" name=\"PAGE\" value=\"$shown\">\n"
        . "<input type=\"password\" name=\"PASSWORD\" id=\"XLoginPassword\" autofocus>\n"
        . "<input type=\"submit\" id=\"XLoginSubmit\" value=\"Log in\"" . ($seconds > 0 ? ' disabled' : '') . ">\n"
        . "<input type=\"button\" value=\"Home\" onClick=\"window.location='../index.html'\">\n"
        . "<p class=\"XNote\">After each wrong password from here the pages wait longer before they take the next one.</p>\n"
        . "</form>\n";
    if ($seconds > 0) {
        // The seconds left, counted from when the form arrived: it never opens before the server would.
        // The element's name is put together so that this file, sent as text by a server that runs
        // no php, holds no script that a browser would run.
        $texts = json_encode(['wait' => C_waitText, 'over' => C_waitOverText], JSON_HEX_TAG | JSON_HEX_AMP);
        $script = 'script';
        echo "<$script>\n(function () {\n"
            . "    var texts = $texts, end = Date.now() + $seconds * 1000;\n"
            . "    var timer = setInterval(function () {\n"
            . "        var left = Math.ceil((end - Date.now()) / 1000);\n"
            . "        document.getElementById('XLoginWait').textContent = left > 0 ? texts.wait.replace('%d', left) : texts.over;\n"
            . "        if (left <= 0) {\n"
            . "            clearInterval(timer);\n"
            . "            document.getElementById('XLoginSubmit').disabled = false;\n"
            . "        }\n"
            . "    }, 250);\n"
            . "})();\n</$script>\n";
    }
    echo "</body>\n</html>\n";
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
// Another site's page could post guesses, or a password of its own, with a visitor's browser.
if ($method === 'POST' && !XWebSite::XfromOwnSite()) {
    http_response_code(403);
    echo "Log in from the pages of this site\n";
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
$known = $site->XknownBrowser($index, $page, $password);
if ($method === 'GET') {
    if (XWebSite::XreadSession() && !empty($_SESSION['pages'][$index]))
        xopen($page);
    else
        xshowForm($page, 200, '', $site->XloginWait($index, $known));
    return;
}
$taken = $site->XtakePassword($index, $known);
if (!$taken['taken']) {
    // Not even looked at: the sender's right password waits as long as a wrong one.
    xshowForm($page, 429, $taken['kept'] ? 'Too many wrong passwords' : 'Passwords cannot be checked now',
        ['wait' => $taken['wait'], 'waited' => true]);
    return;
}
$given = $_POST['PASSWORD'] ?? null;
// Both sides hashed first, so that the comparison takes the same time whatever their lengths.
if (is_string($given) && hash_equals(hash('sha256', $password), hash('sha256', $given))) {
    $site->XforgetWrongPasswords($index, $taken);
    $site->XrememberBrowser($index, $page, $password);
    XWebSite::Xgrant($index);
    xopen($page);
    return;
}
xshowForm($page, 401, 'Wrong password', ['wait' => $taken['wait'], 'waited' => true]);
