<?php
// One request and its answer to a Brivanta DSP device over TCP, bounded by a deadline: the answer's
// header is read first, its length field checked against the longest answer a DSP sends, then the
// rest; a device that does not connect, answers late or answers too much gives null and a reason.
// The bytes read are handed, whole, to XBrivantaFrame's readers.

require_once __DIR__ . '/XBrivantaFrame.php';

final class XBrivantaLink
{
    /** The device's TCP port for requests. */
    public const C_port = 10001;

    /** Sends request to host:port and reads one answer frame before deadline (microtime(true)). */
    public static function Xexchange(string $host, int $port, string $request, float $deadline, ?string &$error = null): ?string
    {
        $error = null;
        $remaining = $deadline - microtime(true);
        if ($remaining <= 0) {
            $error = 'no time left for the device';
            return null;
        }
        $errno = 0;
        $errstr = '';
        $socket = @stream_socket_client('tcp://' . $host . ':' . $port, $errno, $errstr, $remaining);
        if ($socket === false) {
            $error = "device at $host:$port did not connect: $errstr";
            return null;
        }
        try {
            stream_set_blocking($socket, true);
            // Unbuffered, so that a wait for the socket never misses bytes a buffer already holds.
            stream_set_read_buffer($socket, 0);
            if (!self::xwriteAll($socket, $request, $deadline)) {
                $error = "device at $host:$port did not take the request";
                return null;
            }
            $head = self::xreadExactly($socket, 3, $deadline);
            if ($head === null) {
                $error = "device at $host:$port did not answer in time";
                return null;
            }
            $lastOffset = (ord($head[1]) << 8) | ord($head[2]);
            if (ord($head[0]) !== XBrivantaFrame::C_startByte || $lastOffset < XBrivantaFrame::C_headerLength
                || $lastOffset + 2 > XBrivantaFrame::C_longestReply) {
                $error = "device at $host:$port answered a frame of length $lastOffset that no answer has";
                return null;
            }
            $rest = self::xreadExactly($socket, $lastOffset + 2 - 3, $deadline);
            if ($rest === null) {
                $error = "device at $host:$port did not answer in time";
                return null;
            }
            return $head . $rest;
        } finally {
            fclose($socket);
        }
    }

    private static function xwriteAll($socket, string $bytes, float $deadline): bool
    {
        while ($bytes !== '') {
            if (!self::xwait($socket, false, $deadline))
                return false;
            $written = @fwrite($socket, $bytes);
            if ($written === false || $written === 0)
                return false;
            $bytes = substr($bytes, $written);
        }
        return true;
    }

    private static function xreadExactly($socket, int $count, float $deadline): ?string
    {
        $bytes = '';
        while (strlen($bytes) < $count) {
            if (!self::xwait($socket, true, $deadline))
                return null;
            $chunk = @fread($socket, $count - strlen($bytes));
            if ($chunk === false || ($chunk === '' && feof($socket)))
                return null;
            $bytes .= $chunk;
        }
        return $bytes;
    }

    /** Waits until the socket can be read (or written) or the deadline passes. */
    private static function xwait($socket, bool $forReading, float $deadline): bool
    {
        $remaining = $deadline - microtime(true);
        if ($remaining <= 0)
            return false;
        $read = $forReading ? [$socket] : null;
        $write = $forReading ? null : [$socket];
        $except = null;
        $seconds = (int) floor($remaining);
        $ready = @stream_select($read, $write, $except, $seconds, (int) (($remaining - $seconds) * 1000000));
        return $ready !== false && $ready > 0;
    }
}
