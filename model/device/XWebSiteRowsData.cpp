// Data: the fixed rows of a web site's home page, password list and web server configuration.

#include "model/device/XWebSiteRows.h"

const char* const XWebSiteRows::C_homeHead[2] = {
    "<!DOCTYPE html>\n<html lang=\"en\">\n",
    "<head>\n<meta charset=\"utf-8\" name=\"viewport\" content=\"width=device-width, initial-scale=1.0, "
    "maximum-scale=1.0\">\n",
};
const char* const XWebSiteRows::C_titleBegin = "<title>";
const char* const XWebSiteRows::C_titleEnd = " Web Control Home</title>\n";
const char* const XWebSiteRows::C_styleAndBody[2] = {
    "<link rel=\"stylesheet\" href=\"styles/XHome.css\" />\n",
    "</head>\n<body bgcolor=\"black\">\n",
};
const char* const XWebSiteRows::C_headerBegin = "<div class=\"XHeader\">\n<p>";
const char* const XWebSiteRows::C_headerEnd = " Web Control Home</p></div>\n";
const char* const XWebSiteRows::C_buttonList = "<div class=\"XButtonList\" align=\"center\">\n";
const char* const XWebSiteRows::C_buttonBegin = "<div><input class=\"XPageButton\" type=\"button\" value=\"";
const char* const XWebSiteRows::C_buttonMiddle = "\" onClick=\"window.location='";
const char* const XWebSiteRows::C_buttonEnd = "'\"></div>\n";
const char* const XWebSiteRows::C_loginTarget = "cgi/XLogin.php?PAGE=";
const char* const XWebSiteRows::C_noPage = "<div class=\"XMessage\">\n<p>No control page defined!</p></div>\n";
const char* const XWebSiteRows::C_useApplicationBegin = "<div class=\"XMessage\">\n<p>Please use \"";
const char* const XWebSiteRows::C_useApplicationEnd = "\" to setup web control page</p></div>\n";
const char* const XWebSiteRows::C_homeEnd = "</div>\n</body>\n</html>\n";

const char* const XWebSiteRows::C_passwordBegin = "<DORMEK>\n";
const char* const XWebSiteRows::C_passwordPageBegin = "<PAGE>\n  <PAGE_NAME>";
const char* const XWebSiteRows::C_passwordPageMiddle = ".html</PAGE_NAME>\n  <PASSWORD>";
const char* const XWebSiteRows::C_passwordPageEnd = "</PASSWORD>\n</PAGE>\n";
const char* const XWebSiteRows::C_passwordEnd = "</DORMEK>";

const char* const XWebSiteRows::C_configurationHead[2] = {
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n",
    "<DORMEK>\n<DSP_DATA>\n",
};
const char* const XWebSiteRows::C_configurationEnd = "</DSP_DATA>\n</DORMEK>";

const char* const XWebSiteRows::C_pageFailure = "\nError compiling web control page.";
const char* const XWebSiteRows::C_configurationFailure = "\nError generating config file.";
