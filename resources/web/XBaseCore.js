// Stand-in for the site master's own XBaseCore.js script: defines nothing yet.
