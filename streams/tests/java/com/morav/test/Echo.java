package com.morav.test;

import java.io.IOException;

// Copies its standard input to its standard output in upper case, after its arguments.
public class Echo {
    public static void main(String[] args) throws IOException {
        System.out.print(String.join(" ", args) + ":");
        int c;
        while ((c = System.in.read()) != -1) {
            System.out.print(Character.toUpperCase((char) c));
        }
        System.out.flush();
    }
}
