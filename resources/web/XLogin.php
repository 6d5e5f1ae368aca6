<?php
// XLogin.php?PAGE=P: opens page file P of the site. A page without a password opens at once; a page
// with one asks for it and opens when the posted password matches the password list's. An open
// page is granted to the session, which the data requests of the page then need.
require_once __DIR__ . '/lib/XWebSite.php';

/** The login form of the page (status), with a message when there is one. */
function xshowForm(string $page, int $status, string $message): void
{
    http_response_code($status);
    header('Content-Type: text/html; charset=utf-8');
    header('Cache-Control: no-store');
    $shown = htmlspecialchars($page, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
    $title = htmlspecialchars(str_replace('_', ' ', substr($page, 0, -5)), ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
    echo "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Log in - $title</title>\n"
        . "<link rel=\"stylesheet\" href=\"../styles/XHome.css\" type=\"text/css\" />\n</head>\n<body>\n"
        . "<form class=\"XLogin\" method=\"post\" action=\"XLogin.php\">\n<p>Page - $title</p>\n"
        . ($message === '' ? '' : '<p class="XMessage" id="XLoginMessage">' . htmlspecialchars($message) . "</p>\n")
        . "<input type=\"hidden\" name=\"PAGE\" value=\"$shown\">\n"
        . "<input type=\"password\" name=\"PASSWORD\" id=\"XLoginPassword\" autofocus>\n"
        . "<input type=\"submit\" id=\"XLoginSubmit\" value=\"Log in\">\n"
        . "<input type=\"button\" value=\"Home\" onClick=\"window.location='../index.html'\">\n"
        . "</form>\n</body>\n</html>\n";
}

/** Opens the page: a redirect to the page file of the site (a name from the site's own listing). */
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
// From here on the page's name is the one the site's listing gave, not the request's.
$page = $site->XpageFiles()[$index];
$password = $site->XpagePassword($page);
if ($password === null) {
    http_response_code(500);
    echo "The password list cannot be read\n";
    return;
}
XWebSite::XstartSession();
if ($password === '') {
    XWebSite::Xgrant($index);
    xopen($page);
    return;
}
if ($method === 'GET') {
    if (!empty($_SESSION['pages'][$index]))
        xopen($page);
    else
        xshowForm($page, 200, '');
    return;
}
$given = $_POST['PASSWORD'] ?? null;
// Both sides hashed first, so that the comparison takes the same time whatever their lengths.
if (is_string($given) && hash_equals(hash('sha256', $password), hash('sha256', $given))) {
    XWebSite::Xgrant($index);
    xopen($page);
    return;
}
xshowForm($page, 401, 'Wrong password');
