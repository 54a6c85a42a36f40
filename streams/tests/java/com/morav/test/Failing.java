package com.morav.test;

public class Failing {
    public static void main(String[] args) {
        System.out.print("before the failure");
        throw new RuntimeException("main failed");
    }
}
