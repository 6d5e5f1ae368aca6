// Stand-in for the processor's own XTextBox.js script: defines nothing yet.
