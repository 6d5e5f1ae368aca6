// Stand-in for the processor's own XTextDial.js script: defines nothing yet.
