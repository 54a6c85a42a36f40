package com.morav.test;

public class Slices {
    public static void main(String[] args) throws java.io.IOException {
        Greeter.slices(args);
    }
}
