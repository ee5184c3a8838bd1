// local.cpp - a class and the definitions of its members in one file.
class Knob {
public:
    static int turns;
    virtual void spin();
};

int Knob::turns = 1;

void Knob::spin()
{
}
