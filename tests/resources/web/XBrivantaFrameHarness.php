<?php
// Runs the site master's Brivanta frame module on cases read as JSON lines from the file named by
// the first argument, one JSON line out per case: built frames as hex, read frames as their fields
// or the reader's refusal. Byte strings travel as hex both ways.
require_once dirname(__DIR__, 3) . '/resources/web/lib/XBrivantaFrame.php';

foreach (file($argv[1], FILE_IGNORE_NEW_LINES | FILE_SKIP_EMPTY_LINES) as $line) {
    $case = json_decode($line, true);
    $source = hex2bin($case['source'] ?? '');
    $destination = isset($case['device']) ? XBrivantaFrame::XaddressOfDevice(hexdec(substr($case['device'], 2)))
        : hex2bin($case['destination'] ?? '');
    $bytes = hex2bin($case['hex'] ?? '');
    $error = null;
    switch ($case['op']) {
        case 'write':
            $out = ['hex' => bin2hex(XBrivantaFrame::XbuildWriteRequest($source, $destination, $case['parameter'], $case['value']))];
            break;
        case 'multiRead':
            $frame = XBrivantaFrame::XbuildMultiReadRequest($source, $destination, $case['parameters']);
            $out = ['hex' => $frame === null ? null : bin2hex($frame)];
            break;
        case 'readMulti':
            $records = XBrivantaFrame::XreadMultiWriteReply($bytes, $case['length'] ?? strlen($bytes), $error);
            $out = $records === null ? ['error' => $error] : ['records' => $records];
            break;
        case 'readSingle':
            $reply = XBrivantaFrame::XreadSingleReply($bytes, $case['length'] ?? strlen($bytes), $error);
            $out = $reply === null ? ['error' => $error] : $reply;
            break;
        default:
            $out = ['error' => 'unknown case'];
    }
    echo json_encode($out, JSON_INVALID_UTF8_SUBSTITUTE), "\n";
}
