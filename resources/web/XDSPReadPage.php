<?php // Stand-in for the site master's own XDSPReadPage.php server script: does nothing yet. ?>
