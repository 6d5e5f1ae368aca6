// Stand-in for the processor's own XPresetButton.js script: defines nothing yet.
