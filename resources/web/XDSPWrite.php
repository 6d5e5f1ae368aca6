<?php // Stand-in for the site master's own XDSPWrite.php server script: does nothing yet. ?>
