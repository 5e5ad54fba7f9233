package norvane.agent;

import java.lang.instrument.Instrumentation;
import norvane.health.HealthWriter;

/** The Norvane agent, loaded by Lunar Client and OneClient through -javaagent:. */
public final class NorvaneAgent {
    private NorvaneAgent() {}

    public static void premain(String options, Instrumentation instrumentation) {
        start();
    }

    public static void agentmain(String options, Instrumentation instrumentation) {
        start();
    }

    private static void start() {
        // OneClient runs Fabric-style launches; Lunar's command line names its own folder.
        String file = HealthWriter.runningInLunar() ? "health-lunar.json" : "health-fabric.json";
        HealthWriter.recordStart(NorvaneAgent.class, file);
    }
}
