<?php // Stand-in for the site master's own XDSPRead.php server script: does nothing yet. ?>
