// An output stream whose bytes go to a stream of the native stream library. objRef holds the address of that
// stream together with one reference, which close() gives back.
package com.morav;

import java.io.BufferedOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.io.PrintStream;

public class JniOutputStream extends OutputStream {
    private long objRef;

    private static PrintStream savedOut;
    private static PrintStream savedErr;
    private static PrintStream redirectedOut;
    private static PrintStream redirectedErr;

    public JniOutputStream(long objRef) {
        this.objRef = objRef;
    }

    @Override
    public native void write(int b) throws IOException;

    @Override
    public native void write(byte[] b, int off, int len) throws IOException;

    @Override
    public native void close() throws IOException;

    // Sends System.out and System.err to the given native streams (0: left as they are). The native side has
    // no reading face, so an input stream's reference is given back at once.
    public static synchronized void redirectIO(long in, long out, long err, int bufferSize) {
        resetIO();
        if (in != 0) {
            try {
                new JniOutputStream(in).close();
            } catch (IOException e) {
                // close() of a native stream does not fail
            }
        }
        int size = Math.max(bufferSize, 1);
        if (out != 0) {
            savedOut = System.out;
            redirectedOut = open(out, size);
            System.setOut(redirectedOut);
        }
        if (err != 0) {
            savedErr = System.err;
            redirectedErr = open(err, size);
            System.setErr(redirectedErr);
        }
    }

    // Flushes and closes the redirected streams, which gives their references back, and restores the
    // previous standard streams.
    public static synchronized void resetIO() {
        if (redirectedOut != null) {
            System.setOut(savedOut);
            redirectedOut.close();
            redirectedOut = null;
            savedOut = null;
        }
        if (redirectedErr != null) {
            System.setErr(savedErr);
            redirectedErr.close();
            redirectedErr = null;
            savedErr = null;
        }
    }

    private static PrintStream open(long ref, int bufferSize) {
        return new PrintStream(new BufferedOutputStream(new JniOutputStream(ref), bufferSize), false);
    }
}
