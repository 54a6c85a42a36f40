// Programs and methods that the tests of the in-process virtual machine run.
package com.morav.test;

import com.morav.JniOutputStream;
import java.io.IOException;

public class Greeter {
    public static void main(String[] args) {
        System.out.print("hello");
        for (String arg : args) {
            System.out.print(" " + arg);
        }
        System.out.println();
    }

    public static String shout(String text) {
        if (text == null) {
            return "NOTHING";
        }
        if (text.equals("fail")) {
            throw new IllegalStateException("asked to fail");
        }
        return text.toUpperCase();
    }

    public static String nothing(String text) {
        return null;
    }

    // Writes through the natives straight into the stream whose address is args[0].
    public static void slices(String[] args) throws IOException {
        JniOutputStream out = new JniOutputStream(Long.parseLong(args[0]));
        byte[] b = "abcdefgh".getBytes("US-ASCII");
        out.write(b, 5, 10);
        out.write(b, 8, 1);
        out.write(b, -1, 3);
        out.write('!');
        out.close();
        out.write('?');
        out.write(b, 0, 8);
        out.close();
    }
}
